#include "http/gzip_pack.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstddef>

namespace tessarin::http {

std::string gzip_pack(std::string_view bytes) {
  z_stream stream{};
  // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return {};
  }
  // The output grows as it fills rather than at the worst case's size up front: a text packs to
  // a fraction of itself, and a room of the whole size again would double the peak for 100 MB.
  std::string out;
  out.resize(std::min(deflateBound(&stream, static_cast<uLong>(bytes.size())),
                      bytes.size() / 4 + (std::size_t{64} << 10)));
  // zlib counts in uInt: a body over 4 GiB goes in several steps.
  constexpr std::size_t kStep = std::size_t{1} << 30;
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  std::size_t filled = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (filled == out.size()) out.resize(out.size() * 2);
    std::size_t step = std::min(left, kStep);
    // zlib's input is not const in its interface but is only read.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
    stream.avail_in = static_cast<uInt>(step);
    std::size_t room = std::min(out.size() - filled, kStep);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + filled);
    stream.avail_out = static_cast<uInt>(room);
    rc = deflate(&stream, step == left ? Z_FINISH : Z_NO_FLUSH);
    std::size_t used = step - stream.avail_in;
    next += used;
    left -= used;
    filled += room - stream.avail_out;
  }
  deflateEnd(&stream);
  if (rc != Z_STREAM_END) return {};
  out.resize(filled);
  out.shrink_to_fit();
  return out;
}

}  // namespace tessarin::http
