#include "http/body_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessarin::http {
namespace {

Error failure(const std::string& path, int error) {
  return Error{"could not save the response to " + path + ": " + std::strerror(error)};
}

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

}  // namespace

Result<Json> write_body_file(const Bytes& bytes, const std::string& path) {
  if (path.empty() || path.front() != '/') return Error{"could not save the response: no path"};
  std::string temporary = path + ".part-XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return failure(path, errno);
  int error = 0;
  bool ok = write_all(fd, bytes ? bytes->data() : "", bytes ? bytes->size() : 0, error);
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = errno;
  }
  // mkstemp makes the file private; a saved response gets the usual mode of a user's file.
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
    return failure(path, error);
  }
  return Json(static_cast<std::uint64_t>(bytes ? bytes->size() : 0));
}

}  // namespace tessarin::http
