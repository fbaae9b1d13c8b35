// A response head line by line, as libcurl hands it over: any bytes, any line endings.
#include <string_view>

#include "check.hpp"
#include "http/response_head.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  tessarin::http::ResponseHead head;
  bool ended = false;
  while (!rest.empty()) {
    const auto newline = rest.find('\n');
    const std::size_t length = newline == std::string_view::npos ? rest.size() : newline + 1;
    const bool ends = head.feed(rest.substr(0, length));
    FUZZ_CHECK(!(ends && ended));  // only one line ends the final head
    ended = ended || ends;
    rest.remove_prefix(length);
  }
  FUZZ_CHECK(ended == head.complete());
  if (head.complete()) FUZZ_CHECK(head.status() >= 200);
  FUZZ_CHECK(head.headers().is_object());
  head.headers().dump(-1, ' ', false, tessarin::Json::error_handler_t::replace);
  return 0;
}
