/*
 * Saves a kept response body's raw bytes to an absolute path through write_file_atomically,
 * answering the byte count as Json.
 */
#include "http/body_file.hpp"

#include "files/atomic_file.hpp"

namespace tessarin::http {

Result<Json> write_body_file(const Bytes& bytes, const std::string& path) {
  if (path.empty() || path.front() != '/') return Error{"could not save the response: no path"};
  auto written = files::write_file_atomically(
      bytes ? std::string_view(bytes->data(), bytes->size()) : std::string_view(), path);
  if (!written) return Error{"could not save the response to " + path + ": " + written.error()};
  return Json(static_cast<std::uint64_t>(written.value()));
}

}  // namespace tessarin::http
