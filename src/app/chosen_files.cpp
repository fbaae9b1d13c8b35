#include "app/chosen_files.hpp"

#include <sys/random.h>

#include <array>
#include <stdexcept>

namespace tessarin::app {
namespace {

std::string random_id() {
  std::array<unsigned char, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) throw std::runtime_error("no random bytes for a file id");
    filled += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(32);
  for (unsigned char b : bytes) {
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id;
}

}  // namespace

std::string ChosenFiles::keep(const std::string& path) {
  std::string id = random_id();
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
