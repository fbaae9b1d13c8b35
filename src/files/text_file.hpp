#pragma once
// Whole text files for the page: read with a size cap, written atomically. Error texts name the
// path and the reason, and stay as they are: the page shows them.

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/result.hpp"

namespace tessarin::files {

// Large enough for any project or API description a person keeps; a bigger file is refused
// before it is read, so a wrong choice cannot fill the memory.
inline constexpr std::uint64_t kMaxTextFileBytes = 64ull << 20;

// The file's bytes as they are. Fails for a missing or unreadable file, for anything that is not
// a regular file, and for a file larger than `max_bytes`.
Result<std::string> read_text_file(const std::string& path,
                                   std::uint64_t max_bytes = kMaxTextFileBytes);

// Replaces the file with `text` (see atomic_file.hpp); answers the number of bytes written.
Result<std::size_t> write_text_file(std::string_view text, const std::string& path);

}  // namespace tessarin::files
