#pragma once
// Percent-encode sets and helpers of the URL rules; everything works on UTF-8 bytes.

#include <string>
#include <string_view>

#include "text/percent.hpp"

namespace tessarin::http {

enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

bool in_encode_set(unsigned char c, EncodeSet set);

// Appends `c`, percent-encoded when it belongs to `set`.
void append_encoded(std::string& out, unsigned char c, EncodeSet set);
std::string percent_encode(std::string_view input, EncodeSet set);

// "%XY" with two hex digits becomes the byte; anything else is kept as it stands.
using text::percent_decode;

bool is_ascii_hex(int c);
bool is_ascii_digit(int c);
bool is_ascii_alpha(int c);

}  // namespace tessarin::http
