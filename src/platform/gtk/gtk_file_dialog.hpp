#pragma once
// GTK's native file chooser for open_file_dialog, modal to the window that asked.

#include <gtk/gtk.h>

#include "bridge/file_dialog.hpp"

namespace tessarin::platform {

// Main thread. Shows the chooser and returns; `done` runs once, when the user answers.
void show_file_chooser(GtkWidget* parent, const bridge::FileDialogRequest& request,
                       bridge::FileChosen done);

}  // namespace tessarin::platform
