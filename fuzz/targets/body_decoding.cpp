// Response bodies in every charset we decode: the first byte picks the label, the rest is the
// body. Whatever the bytes, the text is valid UTF-8, and a head decoded alone is the start of it.
#include <array>
#include <string>
#include <string_view>

#include "check.hpp"
#include "http/body_decoder.hpp"
#include "http/text_head.hpp"

namespace {

constexpr std::array<std::string_view, 16> kLabels = {
    "utf-8",          "utf-16le",    "utf-16be",    "shift_jis",    "gb18030",     "big5",
    "euc-jp",         "euc-kr",      "iso-2022-jp", "windows-1252", "iso-8859-16", "koi8-u",
    "x-user-defined", "replacement", "windows-874", "no-such-label"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view label = kLabels[data[0] % kLabels.size()];
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string text = tessarin::http::decode_body(std::string(body), label);
  FUZZ_CHECK(tessarin::http::valid_utf8_prefix(text, 0) == text.size());
  const std::size_t length = data[0] * body.size() / 255;
  FUZZ_CHECK(tessarin::http::decode_text_head(body, label, false, length) ==
             text.substr(0, length));
  // A body already known to be valid UTF-8 is handed back as it is (its mark dropped).
  if (tessarin::http::label_means_utf8(label) &&
      tessarin::http::valid_utf8_prefix(body, 0) == body.size()) {
    FUZZ_CHECK(tessarin::http::decode_body(std::string(body), label, true) == text);
  }
  return 0;
}
