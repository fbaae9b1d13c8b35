#pragma once
// Migration checksums: SHA-384 over the exact bytes of a text.

#include <string>
#include <string_view>

#include "text/hex.hpp"

namespace tessarin::storage {

// The 48 raw digest bytes.
std::string sha384(std::string_view data);
using text::to_hex;

}  // namespace tessarin::storage
