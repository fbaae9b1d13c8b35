#pragma once
// Writes a whole file so that the chosen name holds either its old content or the new one,
// never a part: a temporary file in the same folder, flushed, then renamed into place.

#include <cstddef>
#include <string>
#include <string_view>

#include "bridge/result.hpp"

namespace tessarin::files {

// The number of bytes written, or the system's reason (strerror's text) when it failed. The
// temporary file is removed on failure. `path` must be absolute.
Result<std::size_t> write_file_atomically(std::string_view bytes, const std::string& path);

}  // namespace tessarin::files
