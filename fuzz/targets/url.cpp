// The URL parser on any text, alone and against a base; a parsed URL's serialisation parses
// again to the same serialisation.
#include <string_view>

#include "check.hpp"
#include "http/url.hpp"

namespace {

void round_trip(const tessarin::http::Url& url) {
  const std::string href = url.href();
  auto again = tessarin::http::parse_url(href);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->href() == href);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (auto url = tessarin::http::parse_url(input)) round_trip(*url);
  // The text before the first newline as a base, the rest relative to it.
  const auto newline = input.find('\n');
  if (newline == std::string_view::npos) return 0;
  if (auto base = tessarin::http::parse_url(input.substr(0, newline))) {
    if (auto url = tessarin::http::parse_url(input.substr(newline + 1), &*base)) round_trip(*url);
  }
  return 0;
}
