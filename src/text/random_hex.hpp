#pragma once
// Unguessable names handed to the page (bridge keys, kept bodies, chosen files, staged batches).

#include <string>
#include <string_view>

namespace tessarin::text {

// 16 bytes from the kernel's generator as 32 lowercase hex digits. Throws std::runtime_error
// naming `purpose` when no randomness can be had.
std::string random_hex(std::string_view purpose);

}  // namespace tessarin::text
