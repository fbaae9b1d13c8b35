// Paths a page asks of the kept-body route, against a real store holding one body: any path is
// either not the route's, refused with a reason, or answered from inside the kept bytes.
#include <memory>
#include <string>
#include <string_view>

#include "app/body_route.hpp"
#include "check.hpp"
#include "http/content_coding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessarin;
  static http::ResponseStore store;
  static const auto raw = std::make_shared<const std::string>("kept \x00\xFF bytes", 13);
  static const std::string id = store.keep(http::KeptBody{raw, raw, {}});
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Half the inputs name the kept body, so the parts past the id are reached.
  const std::string path = size > 0 && data[0] % 2 ? std::string(app::kBodyRoutePrefix) + id + "/" +
                                                         std::string(input.substr(1))
                                                   : std::string(input);
  auto routed = app::parse_body_path(path);
  if (!routed) return 0;
  if (auto* refused = std::get_if<app::BodyRouteAnswer>(&*routed)) {
    FUZZ_CHECK(refused->status == 400 || refused->status == 404);
    FUZZ_CHECK(!refused->data.empty());
    return 0;
  }
  const auto& asked = std::get<app::BodyPath>(*routed);
  FUZZ_CHECK(asked.length <= app::kMaxBodyWindow);
  auto answer = app::answer_at_once(asked, store);
  if (asked.packed) {
    // Packing is always made off the loop; what it makes inflates back to the kept text.
    FUZZ_CHECK(!answer.has_value());
    const auto made = app::answer_made(asked, store);
    FUZZ_CHECK(made.status == 200 && made.content_type == "application/gzip");
    FUZZ_CHECK(made.unpacked_length == raw->size());
    const auto inflated = http::decode_content(made.data, "gzip", raw->size());
    FUZZ_CHECK(inflated.outcome == http::DecodedContent::Outcome::Decoded);
    FUZZ_CHECK(inflated.body == *raw);
    return 0;
  }
  FUZZ_CHECK(answer.has_value());  // the body's text is its bytes: nothing to make
  if (answer->status != 200) {
    FUZZ_CHECK(answer->status == 404 || answer->status == 416);
    return 0;
  }
  const std::string_view kept(*raw);
  FUZZ_CHECK(answer->data.data() >= kept.data());
  FUZZ_CHECK(answer->data.data() + answer->data.size() <= kept.data() + kept.size());
  if (asked.part != app::BodyPath::Part::Raw && asked.part != app::BodyPath::Part::Text) {
    FUZZ_CHECK(answer->data.size() <= asked.length);
  }
  return 0;
}
