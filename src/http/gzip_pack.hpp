#pragma once
// Bytes packed as gzip, for handing a large text to a page whose transport pays per byte: the
// desktop's private scheme moves an answer 8 KiB per main-loop turn, so 50 MB takes seconds.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tessarin::http {

// `bytes` as one gzip member at zlib's fastest level: text packs several times smaller in far
// less time than the transport saves. Empty only when zlib could not start.
std::string gzip_pack(std::string_view bytes);

// The same member handed to `put` in pieces of about `piece` bytes as they are made (the last
// may be shorter), so a reader can start before the whole body is packed. `put` returns false
// when nobody wants the rest; packing then stops. False when zlib failed or `put` stopped it.
bool gzip_pack_pieces(std::string_view bytes, std::size_t piece,
                      const std::function<bool(std::string)>& put);

}  // namespace tessarin::http
