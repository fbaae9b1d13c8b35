/*
 * Reads a whole file into a string under a byte cap, and writes text through the atomic writer;
 * each failure becomes an Error whose text begins "could not read" or "could not write", followed
 * by the path. A read opens the path, uses fstat to confirm it is a regular file no larger than
 * the cap, then reads 64 KiB chunks until end of file. OpenFile closes the descriptor on every
 * exit.
 */
#include "files/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/atomic_file.hpp"

namespace tessarin::files {
namespace {

Error read_failure(const std::string& path, const std::string& reason) {
  return Error{"could not read " + path + ": " + reason};
}

// Whole mebibytes, rounded down: the default cap 64 << 20 gives "64 MB".
std::string megabytes(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MB";
}

// Closes the descriptor whichever way the read ends.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Result<std::string> read_text_file(const std::string& path, std::uint64_t max_bytes) {
  if (path.empty() || path.front() != '/') return read_failure(path, "not an absolute path");
  // O_NONBLOCK stops the open of a FIFO or device from blocking before the regular-file check can
  // refuse it.
  OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (file.fd < 0) return read_failure(path, std::strerror(errno));
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return read_failure(path, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return read_failure(path, "not a regular file");
  const auto too_large = read_failure(path, "the file is larger than " + megabytes(max_bytes));
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return too_large;
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[1 << 16];
  for (;;) {
    ssize_t got = ::read(file.fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return read_failure(path, std::strerror(errno));
    }
    if (got == 0) break;
    // The file may grow while it is read; the cap holds for what is read, not what was stat'ed.
    if (text.size() + static_cast<std::size_t>(got) > max_bytes) return too_large;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text;
}

Result<std::size_t> write_text_file(std::string_view text, const std::string& path) {
  auto written = write_file_atomically(text, path);
  if (!written) return Error{"could not write " + path + ": " + written.error()};
  return written.value();
}

}  // namespace tessarin::files
