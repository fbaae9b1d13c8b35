#pragma once
// Migration checksums: SHA-384 over the exact bytes of a text.

#include <string>
#include <string_view>

namespace tessarin::storage {

// The 48 raw digest bytes.
std::string sha384(std::string_view data);
std::string to_hex(std::string_view bytes);

}  // namespace tessarin::storage
