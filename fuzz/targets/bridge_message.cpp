// A bridge message as the page posts it, then its arguments read the way the commands read
// them, and the answer's envelope as it goes back.
#include <string_view>

#include "bridge/args.hpp"
#include "bridge/bridge.hpp"
#include "check.hpp"

namespace {

using tessarin::Json;
namespace bridge = tessarin::bridge;

void read_arguments(const Json& args, std::string_view command) {
  for (const char* key : {"db", "query", "method", "url", "label", "path", "key"}) {
    bridge::string_arg(args, key, command);
    bridge::optional_string_arg(args, key, command);
  }
  bridge::optional_string_map_arg(args, "headers", command);
  bridge::raw_arg(args, "values", command);
  bridge::raw_arg(args, "options", command);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto message = bridge::parse_message(text);
  if (!message) {
    FUZZ_CHECK(!message.error().empty());
    bridge::envelope(tessarin::Result<Json>(tessarin::Error{message.error()}))
        .dump(-1, ' ', false, Json::error_handler_t::replace);
    return 0;
  }
  read_arguments(message.value().args, message.value().name);
  bridge::envelope(tessarin::Result<Json>(message.value().args))
      .dump(-1, ' ', false, Json::error_handler_t::replace);
  return 0;
}
