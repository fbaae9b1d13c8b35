/*
 * Thread-safe set of (dialog kind, path) pairs; a lookup needs the exact kind and path string, and
 * a repeated pair is stored once.
 */
#include "bridge/chosen_paths.hpp"

namespace tessarin::bridge {

void ChosenPaths::remember(DialogKind kind, std::string path) {
  std::lock_guard lock(mutex_);
  paths_.emplace(kind, std::move(path));
}

bool ChosenPaths::was_chosen(DialogKind kind, const std::string& path) const {
  std::lock_guard lock(mutex_);
  return paths_.contains({kind, path});
}

}  // namespace tessarin::bridge
