// The media-type grammar of Content-Type and the charset-label table on any text.
#include <string>
#include <string_view>

#include "check.hpp"
#include "http/encoding_labels.hpp"
#include "http/media_type.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  tessarin::http::is_visible_ascii(input);
  if (auto charset = tessarin::http::charset_parameter(input)) {
    tessarin::http::encoding_for_label(*charset);
  }
  if (auto encoding = tessarin::http::encoding_for_label(input)) {
    // A label resolves the same whatever its letter case.
    std::string upper(input);
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    auto again = tessarin::http::encoding_for_label(upper);
    FUZZ_CHECK(again && again->name == encoding->name);
  }
  return 0;
}
