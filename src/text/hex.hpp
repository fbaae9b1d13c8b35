#pragma once
// Lowercase hex text of bytes, and unguessable names made of it (bridge keys, kept bodies, chosen
// files, staged batches).

#include <string>
#include <string_view>

namespace tessarin::text {

std::string to_hex(std::string_view bytes);

// 16 bytes from the kernel's generator as 32 hex digits. Throws std::runtime_error naming
// `purpose` when no randomness can be had.
std::string random_hex(std::string_view purpose);

}  // namespace tessarin::text
