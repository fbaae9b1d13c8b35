#pragma once
// Text from SQLite (messages, names, TEXT values) is not guaranteed to be UTF-8, but JSON must be.

#include <string>
#include <string_view>

namespace tessarin::storage {

bool is_valid_utf8(std::string_view text);
// Each maximal invalid sequence becomes one U+FFFD; valid text comes back unchanged.
std::string to_valid_utf8(std::string_view text);

}  // namespace tessarin::storage
