#pragma once
// The paths the user picked in a file dialog during this run, by the dialog's kind. Commands
// that read or write a file the page names check here first: the page can only reach a file
// the user chose for that purpose.

#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "bridge/file_dialog.hpp"

namespace tessarin::bridge {

class ChosenPaths {
 public:
  // Thread-safe.
  void remember(DialogKind kind, std::string path);
  bool was_chosen(DialogKind kind, const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::pair<DialogKind, std::string>> paths_;
};

}  // namespace tessarin::bridge
