#pragma once
// The web's table of character-encoding labels, resolved to the encodings we decode with.

#include <optional>
#include <string_view>

namespace tessarin::http {

struct Encoding {
  std::string_view name;      // the encoding's name on the web, e.g. "windows-1252"
  std::string_view icu_name;  // the ICU converter that decodes it; empty for the special ones
};

// Leading and trailing ASCII whitespace is ignored, letter case does not matter.
std::optional<Encoding> encoding_for_label(std::string_view label);

}  // namespace tessarin::http
