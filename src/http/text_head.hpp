#pragma once
// The start of a body's text without decoding the whole body: what the history keeps of a large
// body, and whether a body is text at all.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessarin::http {

// The first `length` bytes of decode_body(source, charset_label, known_valid_utf8), or all of it
// when shorter, decoding only as much of `source` as that needs.
std::string decode_text_head(std::string_view source, std::string_view charset_label,
                             bool known_valid_utf8, std::size_t length);

// True when the first bytes of the text hold a NUL or a character decoding had to replace: such
// a body is shown as bytes, and its text is made only if a text view is chosen.
bool text_head_looks_binary(std::string_view source, std::string_view charset_label,
                            bool known_valid_utf8);

}  // namespace tessarin::http
