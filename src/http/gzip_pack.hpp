#pragma once
// Bytes packed as gzip, for handing a large text to a page whose transport pays per byte: the
// desktop's private scheme moves an answer 8 KiB per main-loop turn, so 50 MB takes seconds.

#include <string>
#include <string_view>

namespace tessarin::http {

// `bytes` as one gzip member at zlib's fastest level: text packs several times smaller in far
// less time than the transport saves. Empty only when zlib could not start.
std::string gzip_pack(std::string_view bytes);

}  // namespace tessarin::http
