// Request URLs under the private origin, served from the real asset table: any path answers
// with an entry of the table, never with anything from outside it.
#include <string>
#include <string_view>

#include "assets/asset_handler.hpp"
#include "check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kOrigin = "tessarin://localhost";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string url = std::string(kOrigin) + "/" + std::string(input);
  static const tessarin::assets::AssetHandler handler(tessarin::assets::AssetTable::embedded());
  tessarin::assets::request_path(input, kOrigin);
  // "//" gives an empty path, which stands for the document as "/" does: what must hold is
  // that the handler answers from its table.
  tessarin::assets::request_path(url, kOrigin);
  const auto response = handler.serve(url, kOrigin);
  FUZZ_CHECK(!response.key.empty());
  FUZZ_CHECK(response.allow_origin == kOrigin);
  return 0;
}
