#pragma once
// The web's single-byte encodings, decoded through a byte table taken from ICU's converter and
// corrected where the web's index differs (and completed for ISO-8859-16, which ICU's data here
// does not carry).

#include <optional>
#include <string>
#include <string_view>

#include "http/encoding_labels.hpp"

namespace tessarin::http {

// The text of bytes[offset..], or nothing when `encoding` is not a single-byte one.
std::optional<std::string> decode_single_byte(const std::string& bytes, std::size_t offset,
                                              const Encoding& encoding);

}  // namespace tessarin::http
