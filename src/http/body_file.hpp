#pragma once
// Writes a kept response body to a file the user chose: the exact bytes as received.

#include <string>

#include "bridge/result.hpp"
#include "http/response_store.hpp"

namespace tessarin::http {

// Writes `bytes` to `path` through a temporary file in the same folder, renamed into place when
// complete, so a failed save never leaves a partial file under the chosen name. The error text
// names the path and the system's reason.
Result<Json> write_body_file(const Bytes& bytes, const std::string& path);

}  // namespace tessarin::http
