#include "http/gzip_pack.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <memory>

namespace tessarin::http {
namespace {

using Deflater = std::unique_ptr<z_stream, int (*)(z_stream*)>;

}  // namespace

bool gzip_pack_pieces(std::string_view bytes, std::size_t piece,
                      const std::function<bool(std::string)>& put) {
  z_stream stream{};
  // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return false;
  }
  Deflater ended(&stream, deflateEnd);
  piece = std::max<std::size_t>(piece, 1024);
  // zlib counts in uInt; a step this size also lets a piece go out while the rest is packed.
  constexpr std::size_t kStep = std::size_t{1} << 20;
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  std::string out(piece, '\0');
  std::size_t filled = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    std::size_t step = std::min(left, kStep);
    // zlib's input is not const in its interface but is only read.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
    stream.avail_in = static_cast<uInt>(step);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + filled);
    stream.avail_out = static_cast<uInt>(out.size() - filled);
    std::size_t room = stream.avail_out;
    rc = deflate(&stream, step == left ? Z_FINISH : Z_NO_FLUSH);
    std::size_t used = step - stream.avail_in;
    next += used;
    left -= used;
    filled += room - stream.avail_out;
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
    if (rc == Z_BUF_ERROR) rc = Z_OK;  // no room was left: the piece goes out below
    if (filled == out.size() || (rc == Z_STREAM_END && filled > 0)) {
      out.resize(filled);
      if (!put(std::move(out))) return false;
      out.assign(piece, '\0');
      filled = 0;
    }
  }
  return rc == Z_STREAM_END;
}

std::string gzip_pack(std::string_view bytes) {
  // The output grows as it fills rather than at the worst case's size up front: a text packs to
  // a fraction of itself, and a room of the whole size again would double the peak for 100 MB.
  std::string out;
  out.reserve(bytes.size() / 4 + (std::size_t{64} << 10));
  bool packed = gzip_pack_pieces(bytes, std::size_t{1} << 20, [&out](const std::string& piece) {
    out += piece;
    return true;
  });
  if (!packed) return {};
  out.shrink_to_fit();
  return out;
}

}  // namespace tessarin::http
