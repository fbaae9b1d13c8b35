#pragma once
// UTF-8 checks and repair: text from outside (response bodies, SQLite values, request paths)
// must become valid UTF-8 before it is JSON.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessarin::text {

// Length of the valid sequence that starts at `at` (a byte of 0x80 or more), or 0 when it is
// malformed; `bad` is then the length of its maximal malformed prefix, which becomes one U+FFFD.
std::size_t utf8_sequence(std::string_view text, std::size_t at, std::size_t& bad);

// Where the first malformed sequence at or after `from` starts; the size when there is none.
std::size_t valid_utf8_prefix(std::string_view text, std::size_t from = 0);

inline bool is_valid_utf8(std::string_view text) {
  return valid_utf8_prefix(text) == text.size();
}

// Each maximal malformed sequence becomes one U+FFFD; valid text comes back unchanged.
std::string to_valid_utf8(std::string_view text);

}  // namespace tessarin::text
