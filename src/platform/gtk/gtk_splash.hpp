#pragma once
// The splash drawn by GTK itself: the logo and the turning ring of the splash page, on the
// window's first frame, with no web page to load first.

#include <gtk/gtk.h>

#include "assets/asset_table.hpp"

namespace tessarin::platform {

// A drawing area for the splash window, logo taken from the asset table.
GtkWidget* create_splash_view(const assets::AssetTable& assets);

}  // namespace tessarin::platform
