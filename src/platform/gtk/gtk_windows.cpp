/*
 * Implements the bridge's window host on GTK with a label-keyed map of top-level windows. show,
 * focus and close look a window up by label and return false for an unknown label. add records a
 * window and hooks its destroy signal; on_destroy then removes the entry and quits the GTK main
 * loop once the map is empty. Posted tasks are forwarded to the shared main queue.
 */
#include "platform/gtk/gtk_windows.hpp"

#include <gtk/gtk.h>

#include "bridge/window_labels.hpp"
#include "platform/gtk/gtk_file_dialog.hpp"

namespace tessarin::platform {

void GtkWindows::post(std::function<void()> task) {
  queue_.post(std::move(task));
}

bool GtkWindows::show(std::string_view label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return false;
  gtk_widget_show(it->second.window);
  return true;
}

bool GtkWindows::focus(std::string_view label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return false;
  gtk_window_present(GTK_WINDOW(it->second.window));
  return true;
}

bool GtkWindows::close(std::string_view label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return false;
  gtk_window_close(GTK_WINDOW(it->second.window));
  return true;
}

// With no main window registered, the chooser is given a null parent.
void GtkWindows::choose_file(const bridge::FileDialogRequest& request, bridge::FileChosen done) {
  auto it = windows_.find(bridge::kMainWindow);
  show_file_chooser(it == windows_.end() ? nullptr : it->second.window, request, std::move(done));
}

// A second add under the same label replaces the entry, but the old window keeps its destroy
// handler, which removes entries by widget pointer rather than by label.
void GtkWindows::add(std::string label, GtkWidget* window, WebKitWebView* view) {
  windows_.insert_or_assign(std::move(label), Entry{window, view});
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
}

WebKitWebView* GtkWindows::view(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.view;
}

void GtkWindows::on_destroy(GtkWidget* window, void* self) {
  auto& windows = static_cast<GtkWindows*>(self)->windows_;
  // Matched by widget, not label, so destroying a window whose label has since been reused leaves
  // the newer entry in place.
  std::erase_if(windows, [window](const auto& entry) { return entry.second.window == window; });
  // The loop ends with the last tracked window, whichever label it has.
  if (windows.empty()) gtk_main_quit();
}

}  // namespace tessarin::platform
