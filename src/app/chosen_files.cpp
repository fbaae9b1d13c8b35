/*
 * Maps random hex ids to chosen file paths under a mutex. keep issues a new id on every call, even
 * for a path already kept, and path_of looks one up.
 */
#include "app/chosen_files.hpp"

#include "text/hex.hpp"

namespace tessarin::app {

std::string ChosenFiles::keep(const std::string& path) {
  std::string id = text::random_hex("a file id");
  std::lock_guard lock(mutex_);
  paths_[id] = path;
  return id;
}

std::optional<std::string> ChosenFiles::path_of(const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto found = paths_.find(id);
  if (found == paths_.end()) return std::nullopt;
  return found->second;
}

}  // namespace tessarin::app
