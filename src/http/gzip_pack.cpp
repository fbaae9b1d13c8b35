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
  std::string out;
  out.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  // zlib counts in uInt: a body over 4 GiB goes in several steps.
  constexpr std::size_t kStep = std::size_t{1} << 30;
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  int rc = Z_OK;
  while (rc == Z_OK) {
    std::size_t step = std::min(left, kStep);
    // zlib's input is not const in its interface but is only read.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
    stream.avail_in = static_cast<uInt>(step);
    std::size_t room = out.size() - static_cast<std::size_t>(stream.total_out);
    stream.avail_out = static_cast<uInt>(std::min(room, kStep));
    rc = deflate(&stream, step == left ? Z_FINISH : Z_NO_FLUSH);
    std::size_t used = step - stream.avail_in;
    next += used;
    left -= used;
  }
  const bool done = rc == Z_STREAM_END;
  out.resize(static_cast<std::size_t>(stream.total_out));
  deflateEnd(&stream);
  return done ? out : std::string();
}

}  // namespace tessarin::http
