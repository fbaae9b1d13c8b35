#include "files/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace tessarin::files {
namespace {

bool write_all(int fd, const char* data, std::size_t size, int& error) {
  while (size > 0) {
    ssize_t wrote = ::write(fd, data, size);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// The kernel copied a large body into the page cache several times slower straight from its
// buffer than from a small one that stays in the CPU's cache (1 GiB: 4-10 s against 0.6-1.7 s),
// so a large write goes through a staging buffer.
constexpr std::size_t kStaging = std::size_t{256} << 10;

bool write_staged(int fd, const char* data, std::size_t size, int& error) {
  if (size <= kStaging) return write_all(fd, data, size, error);
  auto staging = std::make_unique_for_overwrite<char[]>(kStaging);
  while (size > 0) {
    std::size_t part = std::min(size, kStaging);
    std::memcpy(staging.get(), data, part);
    if (!write_all(fd, staging.get(), part, error)) return false;
    data += part;
    size -= part;
  }
  return true;
}

}  // namespace

Result<std::size_t> write_file_atomically(std::string_view bytes, const std::string& path) {
  if (path.empty() || path.front() != '/') return Error{"not an absolute path"};
  std::string temporary = path + ".part-XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Error{std::strerror(errno)};
  int error = 0;
  bool ok = write_staged(fd, bytes.data(), bytes.size(), error);
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = errno;
  }
  // mkstemp makes the file private; a saved file gets the usual mode of a user's file.
  ::fchmod(fd, 0644);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return Error{std::strerror(error)};
  }
  return bytes.size();
}

}  // namespace tessarin::files
