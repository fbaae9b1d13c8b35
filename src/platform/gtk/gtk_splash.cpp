/*
 * Builds the native splash view: a GTK drawing area that paints the logo and a turning ring,
 * redrawn on every frame by a tick callback. create_splash_view decodes the logo once from the
 * asset table into a Splash record. It hands that record to the draw handler as its data and ties
 * the record's lifetime to the widget. The draw handler recomputes the layout from the widget's
 * current size on each frame, so the group stays centred when the window is resized.
 */
#include "platform/gtk/gtk_splash.hpp"

#include <gtk/gtk.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace tessarin::platform {
namespace {

// The splash page's layout in CSS pixels: a 150 px logo with 12 px below it, then a 48 px ring
// with a 4 px border, centred as a group on white.
constexpr double kLogo = 150, kGap = 12, kRing = 48, kBorder = 4;
constexpr const char* kLogoKey = "/logo_tessarin.png";

struct Splash {
  GdkPixbuf* logo = nullptr;  // at the size it is drawn
};

// Returns a new pixbuf owned by the caller, or null when the key is missing, decompression yields
// nothing or decoding fails; the splash then draws the ring alone.
GdkPixbuf* load_logo(const assets::AssetTable& assets) {
  const assets::AssetEntry* entry = assets.find(kLogoKey);
  std::optional<std::string> png = entry ? assets::decompress(*entry) : std::nullopt;
  if (!png) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png->data()),
                                         png->size(), nullptr);
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);  // always, to release the decoder
  GdkPixbuf* full = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // The loader owns the decoded pixbuf, so it is read only before the unref below; the scaled copy
  // is a separate reference that survives it.
  GdkPixbuf* scaled =
      full ? gdk_pixbuf_scale_simple(full, int(kLogo), int(kLogo), GDK_INTERP_HYPER) : nullptr;
  g_object_unref(loader);
  return scaled;
}

// Splits a 0xRRGGBB value into cairo's 0..1 channels; e.g. 0x006bff gives red 0, green 107/255 ≈
// 0.42 and blue 1.
void set_colour(cairo_t* cr, unsigned rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                       (rgb & 0xff) / 255.0);
}

gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  const auto* splash = static_cast<const Splash*>(data);
  const double width = gtk_widget_get_allocated_width(widget);
  const double height = gtk_widget_get_allocated_height(widget);
  set_colour(cr, 0xffffff);
  cairo_paint(cr);

  // Top of the centred group: for a 600 px tall area, (600 − 210) / 2 = 195, so the logo spans
  // 195–345 and the ring's centre sits at 195 + 162 + 24 = 381.
  const double top = (height - (kLogo + kGap + kRing)) / 2;
  if (splash->logo) {
    // Rounded so the logo is placed at a whole-pixel offset, not a fractional one.
    gdk_cairo_set_source_pixbuf(cr, splash->logo, std::round((width - kLogo) / 2), std::round(top));
    cairo_paint(cr);
  }

  // One turn a second, clockwise; the blue part is the ring's bottom side.
  GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
  // Frame-clock time gives every redraw of one frame the same angle, and the monotonic clock
  // covers a widget with no clock. Only the microseconds within the current second matter: at 1
  // 250 000 µs the remainder 250 000 gives a quarter turn, π/2.
  const gint64 now = clock ? gdk_frame_clock_get_frame_time(clock) : g_get_monotonic_time();
  const double turn = double(now % G_USEC_PER_SEC) / G_USEC_PER_SEC * 2 * std::numbers::pi;
  const double cx = width / 2, cy = top + kLogo + kGap + kRing / 2;
  // The stroke is centred on the path, so a radius of (48 − 4) / 2 = 22 keeps the 4 px border's
  // outer edge at the 48 px ring size.
  const double radius = (kRing - kBorder) / 2;
  cairo_set_line_width(cr, kBorder);
  set_colour(cr, 0xf3f4f6);
  cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
  cairo_stroke(cr);
  set_colour(cr, 0x006bff);
  const double quarter = std::numbers::pi / 4;
  // With y pointing down, cairo angles grow clockwise, so π/4 to 3π/4 spans the bottom quarter;
  // adding turn rotates that quarter clockwise.
  cairo_arc(cr, cx, cy, radius, quarter + turn, 3 * quarter + turn);
  cairo_stroke(cr);
  return TRUE;
}

// Queues a redraw on every frame-clock tick, so on_draw runs once per frame for as long as the
// callback stays installed.
gboolean on_tick(GtkWidget* widget, GdkFrameClock*, gpointer) {
  gtk_widget_queue_draw(widget);
  return G_SOURCE_CONTINUE;
}

}  // namespace

GtkWidget* create_splash_view(const assets::AssetTable& assets) {
  // Heap-allocated so the draw handler's data lives as long as the widget; the destroy notify
  // below frees it together with the logo reference.
  auto* splash = new Splash{load_logo(assets)};
  GtkWidget* area = gtk_drawing_area_new();
  g_signal_connect(area, "draw", G_CALLBACK(on_draw), splash);
  gtk_widget_add_tick_callback(area, on_tick, nullptr, nullptr);
  // Stored as object data, so GTK calls this notify when the area is finalized, releasing the
  // pixbuf and then the Splash.
  g_object_set_data_full(G_OBJECT(area), "tessarin-splash", splash, [](gpointer data) {
    auto* s = static_cast<Splash*>(data);
    if (s->logo) g_object_unref(s->logo);
    delete s;
  });
  return area;
}

}  // namespace tessarin::platform
