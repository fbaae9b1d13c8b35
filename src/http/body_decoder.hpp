#pragma once
// Turns a response body into text: byte-order mark first, then the charset label, with replacement.

#include <string>
#include <string_view>

namespace tessarin::http {

// Consumes `bytes`; valid UTF-8 is handed back without a copy. Never fails: malformed
// sequences become U+FFFD. An unknown or empty label means UTF-8.
std::string decode_body(std::string&& bytes, std::string_view charset_label);

// The same UTF-8 decoding on its own, for callers that already know the encoding.
std::string decode_utf8(std::string&& bytes, std::size_t offset = 0);

}  // namespace tessarin::http
