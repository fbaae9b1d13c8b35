#pragma once
// The charset parameter of a Content-Type value, read by the media-type grammar of HTTP.

#include <optional>
#include <string>
#include <string_view>

namespace tessarin::http {

// True when every byte is a horizontal tab or visible ASCII (0x20 to 0x7E).
bool is_visible_ascii(std::string_view value);

// The charset label, or nothing when the value does not parse as a media type or has no charset.
std::optional<std::string> charset_parameter(std::string_view content_type);

}  // namespace tessarin::http
