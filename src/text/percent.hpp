#pragma once
// Percent-decoding of URL parts, byte for byte.

#include <string>
#include <string_view>

#include "text/ascii.hpp"

namespace tessarin::text {

// "%" and two hex digits become that byte; an escape that is not two hex digits stays as written.
inline std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    const int high = input[i] == '%' && i + 2 < input.size() ? hex_digit_value(input[i + 1]) : -1;
    const int low = high >= 0 ? hex_digit_value(input[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

}  // namespace tessarin::text
