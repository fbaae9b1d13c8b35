#pragma once
// Files the user chose in an open dialog, kept under random ids so that the page's workers can
// fetch their bytes from the private origin (__file/{id}) without the text ever passing through
// the page's main thread. Only a path that was chosen in this run is ever given an id.

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tessarin::app {

class ChosenFiles {
 public:
  // Thread-safe. The id (32 hex digits, from the system's random source) of `path`.
  std::string keep(const std::string& path);
  std::optional<std::string> path_of(const std::string& id) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> paths_;  // id → path
};

}  // namespace tessarin::app
