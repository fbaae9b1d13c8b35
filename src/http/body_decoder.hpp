#pragma once
// Turns a response body into text: byte-order mark first, then the charset label, with replacement.

#include <string>
#include <string_view>

#include "text/utf8.hpp"

namespace tessarin::http {

// Consumes `bytes`; valid UTF-8 is handed back without a copy. Never fails: malformed
// sequences become U+FFFD. An unknown or empty label means UTF-8. `known_valid_utf8` says the
// caller has already checked every byte with valid_utf8_prefix, so UTF-8 needs no second pass.
std::string decode_body(std::string&& bytes, std::string_view charset_label,
                        bool known_valid_utf8 = false);

// Where the first byte at or after `from` lies that does not begin a complete, valid UTF-8
// sequence (text.size() when there is none). Lets a body be checked piece by piece as it arrives:
// a result more than three bytes before the end is a malformed sequence, not an unfinished one.
using text::valid_utf8_prefix;

// True when the label names UTF-8 or no encoding we know, i.e. the body is read as UTF-8.
bool label_means_utf8(std::string_view charset_label);

// The same UTF-8 decoding on its own, for callers that already know the encoding.
std::string decode_utf8(std::string&& bytes, std::size_t offset = 0);

}  // namespace tessarin::http
