#include "http/text_head.hpp"

#include <algorithm>

#include "http/body_decoder.hpp"

namespace tessarin::http {
namespace {

// A character cut at the end of a decoded prefix becomes a few U+FFFD; text this far before the
// cut is the same as in the whole body's text.
constexpr std::size_t kCutMargin = 64;
constexpr std::size_t kBinaryProbe = 8192;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string decode_text_head(std::string_view source, std::string_view charset_label,
                             bool known_valid_utf8, std::size_t length) {
  if (length == 0) return {};
  if (known_valid_utf8 && label_means_utf8(charset_label) && !source.starts_with("\xEF\xBB\xBF")) {
    return std::string(source.substr(0, length));
  }
  // Every decoder gives at least a byte of text for two of input, past a few bytes of escapes.
  std::size_t take = std::min(source.size(), 2 * length + kCutMargin);
  for (;;) {
    std::string text = decode_body(std::string(source.substr(0, take)), charset_label, false);
    if (take == source.size() || text.size() >= length + kCutMargin) {
      if (text.size() > length) text.resize(length);
      return text;
    }
    take = std::min(source.size(), 2 * take);
  }
}

bool text_head_looks_binary(std::string_view source, std::string_view charset_label,
                            bool known_valid_utf8) {
  std::string head = decode_text_head(source, charset_label, known_valid_utf8, kBinaryProbe);
  return head.find('\0') != std::string::npos || head.find(kReplacement) != std::string::npos;
}

}  // namespace tessarin::http
