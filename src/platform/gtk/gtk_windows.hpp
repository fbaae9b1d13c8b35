#pragma once
// The product's top-level windows by label, and the window operations commands ask for.

#include <map>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "bridge/window_host.hpp"
#include "platform/common/main_loop.hpp"

namespace tessarin::platform {

class GtkWindows : public bridge::WindowHost {
 public:
  explicit GtkWindows(MainQueue& queue) : queue_(queue) {}
  void post(std::function<void()> task) override;
  bool show(std::string_view label) override;
  bool focus(std::string_view label) override;
  bool close(std::string_view label) override;
  // GTK's native file chooser, modal to the main window.
  void choose_file(const bridge::FileDialogRequest& request, bridge::FileChosen done) override;

  // Main thread. GTK owns the window; it is forgotten when destroyed, and the main loop ends
  // when the last one goes.
  void add(std::string label, GtkWidget* window, WebKitWebView* view);
  WebKitWebView* view(std::string_view label) const;

 private:
  struct Entry {
    GtkWidget* window;
    WebKitWebView* view;
  };
  static void on_destroy(GtkWidget* window, void* self);

  MainQueue& queue_;
  std::map<std::string, Entry, std::less<>> windows_;
};

}  // namespace tessarin::platform
