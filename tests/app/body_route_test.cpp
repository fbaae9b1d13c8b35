/*
 * Checks how the body route reads request paths and serves kept response bodies. `parse_body_path`
 * gives no value for a path outside `kBodyRoutePrefix`. Under the prefix it gives either a
 * `BodyPath` (id, part, offset, length, packed flag) or a `BodyRouteAnswer` refusal with a status
 * and a reason. `serve_kept_body` looks the id up in a `ResponseStore`. Raw bytes and byte windows
 * are answered at once. Text, heads and gzip are answered through a `TextMaker` whose tasks only
 * run when the `TestLoop` is drained. Whole text, once made, is stored for later requests, and
 * dropping the id turns every part into a 404.
 */
#include "app/body_route.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "http/body_decoder.hpp"
#include "http/content_coding.hpp"
#include "test_loop.hpp"

namespace tessarin::app {
namespace {

using Part = BodyPath::Part;

TEST(BodyRoute, PathsAreReadStrictlyAndRefusedWithAReason) {
  struct Case {
    std::string path;
    int status;  // 0: asks for `part`, -1: not under the route
    Part part = Part::Raw;
    std::uint64_t offset = 0, length = 0;
    bool packed = false;
  };
  // Every accepted case expects this id, "0123abcd", back in `BodyPath::id`.
  const std::string base = std::string(kBodyRoutePrefix) + "0123abcd/";
  // Unknown shapes are 404, while a known part with bad numbers is 400. Numbers must be plain
  // decimal digits, so signs, exponents, spaces and hex are refused. The window cap is inclusive:
  // 67108864 is accepted as `kMaxBodyWindow`, but 67108865 is refused. A head's length lands in
  // `length`, with `offset` left at 0.
  const Case cases[] = {
      {"index.html", -1},
      {"__responses/0123abcd/raw", -1},
      {base + "raw", 0, Part::Raw},
      {base + "text", 0, Part::Text},
      {base + "text/gzip", 0, Part::Text, 0, 0, true},
      {base + "bytes/16/32", 0, Part::Bytes, 16, 32},
      {base + "bytes/0/67108864", 0, Part::Bytes, 0, kMaxBodyWindow},
      {base + "head/1048577", 0, Part::Head, 0, 1048577},
      {std::string(kBodyRoutePrefix), 404},
      {std::string(kBodyRoutePrefix) + "/raw", 404},
      {base.substr(0, base.size() - 1), 404},
      {base + "pretty", 404},
      {base + "raw/extra", 404},
      {base + "raw/gzip", 404},
      {base + "text/gzip/gzip", 404},
      {base + "text/deflate", 404},
      {base + "text/", 404},
      {base + "head/4/gzip", 400},
      {base + "bytes/16", 400},
      {base + "bytes/16/32/48", 400},
      {base + "head", 400},
      {base + "head/", 400},
      {base + "bytes/-1/4", 400},
      {base + "bytes/+1/4", 400},
      {base + "bytes/1e3/4", 400},
      {base + "bytes/ 1/4", 400},
      {base + "bytes/0x10/4", 400},
      {base + "bytes/1234567890123456/4", 400},
      {base + "bytes/0/67108865", 400},
  };
  for (const auto& c : cases) {
    auto routed = parse_body_path(c.path);
    // A status of -1 means the path is not under the route, so the parser must return no value at
    // all.
    ASSERT_EQ(routed.has_value(), c.status != -1) << c.path;
    if (!routed) continue;
    if (c.status == 0) {
      auto* asked = std::get_if<BodyPath>(&*routed);
      // On a mismatch, the refusal's reason is printed to show why the path was turned down.
      ASSERT_TRUE(asked) << c.path << ": " << std::get<BodyRouteAnswer>(*routed).data;
      EXPECT_EQ(asked->id, "0123abcd") << c.path;
      EXPECT_EQ(asked->part, c.part) << c.path;
      EXPECT_EQ(asked->offset, c.offset) << c.path;
      EXPECT_EQ(asked->length, c.length) << c.path;
      EXPECT_EQ(asked->packed, c.packed) << c.path;
      continue;
    }
    auto* refused = std::get_if<BodyRouteAnswer>(&*routed);
    ASSERT_TRUE(refused) << c.path;
    EXPECT_EQ(refused->status, c.status) << c.path;
    // A refusal must carry a readable reason, not only a status.
    EXPECT_GT(refused->data.size(), 10u) << c.path << ": the reason is said";
  }
}

// A body that is not text: its text is made only when asked for, on the maker's thread, and
// every other part is served from the kept bytes without a copy.
TEST(BodyRoute, BytesAreServedAtOnceAndTextIsMadeOffTheServingLoop) {
  std::string bytes;
  // The bytes run 0..255 and wrap, so they are not valid UTF-8. Decoding therefore changes their
  // size, which lets the store's byte count tell made text from raw bytes.
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i % 256);
  auto raw = std::make_shared<const std::string>(bytes);
  const std::string text = http::decode_body(std::string(bytes), "utf-8");
  ASSERT_NE(text.size(), bytes.size());

  http::ResponseStore store;
  // The text slot is null, so whole text exists only after a `text` request makes it.
  const std::string id = store.keep(http::KeptBody{raw, nullptr, {raw, "utf-8", false}});
  TestLoop loop;
  // The maker's work is posted onto the test loop, so decoding and packing happen only while
  // `run_until` drains it.
  TextMaker maker([&loop](std::function<void()> task) { loop.post(std::move(task)); });

  struct Served {
    BodyRouteAnswer answer;
    bool now;
  };
  // Each call routes one path, expects it to be routed, and drains the loop until the single
  // callback fires. `now` records whether the answer came without waiting for the maker.
  auto serve = [&](const std::string& part) {
    auto served = std::make_shared<std::optional<Served>>();
    bool routed = serve_kept_body(std::string(kBodyRoutePrefix) + id + "/" + part, store, maker,
                                  [served](BodyRouteAnswer answer, bool now) {
                                    // A request must be answered exactly once.
                                    EXPECT_FALSE(served->has_value()) << "answered once";
                                    *served = Served{std::move(answer), now};
                                  });
    EXPECT_TRUE(routed) << part;
    EXPECT_TRUE(loop.run_until([&] { return served->has_value(); })) << part;
    return served->value_or(Served{{}, false});
  };

  struct Case {
    std::string part;
    int status;
    std::optional<std::size_t> offset;  // where `data` lies in the kept bytes, when it is theirs
    std::string data;
  };
  // Windows are clamped to the end of the body. "bytes/990/32" yields the last 10 bytes, and an
  // offset equal to the size (1000) yields an empty 200. Offset 1001 lies past the end, so it gets
  // a 416 whose text names the size.
  const Case at_once[] = {
      {"raw", 200, 0, bytes},
      {"bytes/16/32", 200, 16, bytes.substr(16, 32)},
      {"bytes/990/32", 200, 990, bytes.substr(990)},
      {"bytes/1000/5", 200, 1000, ""},
      {"bytes/1001/1", 416, std::nullopt, ""},
  };
  for (const auto& c : at_once) {
    Served served = serve(c.part);
    EXPECT_TRUE(served.now) << c.part;
    EXPECT_EQ(served.answer.status, c.status) << c.part;
    if (c.offset) {
      // Comparing pointers proves the answer is a view into the kept string at that offset, not a
      // copy.
      EXPECT_EQ(served.answer.data.data(), raw->data() + *c.offset) << c.part << ": not a copy";
      EXPECT_EQ(served.answer.data, c.data) << c.part;
      EXPECT_EQ(served.answer.content_type, "application/octet-stream");
    } else {
      EXPECT_NE(served.answer.data.find("1000 bytes"), std::string::npos) << served.answer.data;
    }
  }

  // A head asked for before any text exists is decoded on the maker. Only its first 7 bytes are
  // answered, and nothing is stored.
  Served head = serve("head/7");
  EXPECT_FALSE(head.now) << "decoding waits for the maker";
  EXPECT_EQ(head.answer.status, 200);
  EXPECT_EQ(head.answer.data, text.substr(0, 7));
  EXPECT_FALSE(store.find(id)->text) << "a head makes no whole text";

  Served made = serve("text");
  EXPECT_FALSE(made.now);
  EXPECT_EQ(made.answer.status, 200);
  EXPECT_EQ(made.answer.data, text);
  ASSERT_TRUE(store.find(id)->text) << "kept for the next request";
  // After the text is made, the store counts both kept strings: 1000 raw bytes plus the decoded
  // text.
  EXPECT_EQ(store.bytes(), raw->size() + text.size());
  Served again = serve("text");
  EXPECT_TRUE(again.now);
  // The second request is served from the stored text itself, as the same pointer shows.
  EXPECT_EQ(again.answer.data.data(), store.find(id)->text->data());
  Served head_of_made = serve("head/7");
  EXPECT_TRUE(head_of_made.now);
  EXPECT_EQ(head_of_made.answer.data, text.substr(0, 7));

  // Packed on the maker's thread even when the text is made: packing 100 MB takes a while too.
  Served packed = serve("text/gzip");
  // Packing goes through the maker even when the text is already stored, so `now` stays false.
  EXPECT_FALSE(packed.now) << "packing waits for the maker";
  EXPECT_EQ(packed.answer.status, 200);
  EXPECT_EQ(packed.answer.content_type, "application/gzip");
  // `unpacked_length` reports the text's size before packing.
  EXPECT_EQ(packed.answer.unpacked_length, text.size());
  // A cap one byte above the text size leaves room to inflate the whole text.
  auto inflated = http::decode_content(packed.answer.data, "gzip", text.size() + 1);
  EXPECT_EQ(inflated.outcome, http::DecodedContent::Outcome::Decoded);
  EXPECT_TRUE(inflated.body == text) << "the text once inflated";
  // The count is unchanged, so the packed bytes were answered but not kept.
  EXPECT_EQ(store.bytes(), raw->size() + text.size()) << "the packed text is not kept";

  // Once dropped, even the parts that are normally answered at once must report that the body is
  // gone.
  ASSERT_TRUE(store.drop(id));
  for (const char* part : {"raw", "bytes/0/1", "text", "head/1", "text/gzip"}) {
    Served gone = serve(part);
    EXPECT_EQ(gone.answer.status, 404) << part;
    EXPECT_NE(gone.answer.data.find("no longer kept"), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace tessarin::app
