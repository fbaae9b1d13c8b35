#pragma once
// What the host's commands may ask of the platform backend's windows.

#include <functional>
#include <string_view>

#include "bridge/file_dialog.hpp"

namespace tessarin::bridge {

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Thread-safe: runs `task` on the main loop; tasks run in the order posted.
  virtual void post(std::function<void()> task) = 0;
  // Main thread only. Each returns false when no window has that label.
  virtual bool show(std::string_view label) = 0;
  virtual bool focus(std::string_view label) = 0;
  virtual bool close(std::string_view label) = 0;
  // Main thread. Asks the user for a file in the main window; `done` runs exactly once, on the
  // main loop. A backend without dialogs answers as if the user cancelled.
  virtual void choose_file(const FileDialogRequest& request, FileChosen done);
};

// Opens an outside address with the system's handler (main thread only).
class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  // Empty on success, else a display text.
  virtual std::string launch(std::string_view url) = 0;
};

}  // namespace tessarin::bridge
