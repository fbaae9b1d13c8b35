#pragma once
// Content type of a served file: sniffed from its bytes first, then by the requested extension.

#include <string_view>

namespace tessarin::assets {

// "image/png" or "text/html" when the leading bytes are recognised, else empty.
std::string_view sniff_content_type(std::string_view bytes);

// By the text after the last "." of `path`; "text/html" for anything unknown or no dot.
std::string_view content_type_for_extension(std::string_view path);

// The whole rule: sniffing (skipped for ".svg" paths), then the extension table.
std::string_view content_type_for(std::string_view requested_path, std::string_view bytes);

}  // namespace tessarin::assets
