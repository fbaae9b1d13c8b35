#include "app/body_route.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tessarin::app {
namespace {

TEST(BodyRoute, RawIsServedAsKeptAndTextIsMadeOnTheFirstTextRequest) {
  http::ResponseStore store;
  auto raw = std::make_shared<const std::string>("caf\xE9");
  std::string id = store.keep(http::KeptBody{raw, nullptr, {raw, "iso-8859-1", false}});
  const std::string base = std::string(kBodyRoutePrefix) + id;

  auto bytes = serve_kept_body(base + "/raw", store);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->status, 200);
  EXPECT_EQ(bytes->bytes, raw) << "served from the kept bytes, not a copy";
  EXPECT_EQ(bytes->content_type, "application/octet-stream");
  EXPECT_FALSE(store.find(id)->text) << "reading the bytes makes no text";
  EXPECT_EQ(store.bytes(), raw->size());

  auto text = serve_kept_body(base + "/text", store);
  ASSERT_TRUE(text && text->bytes);
  EXPECT_EQ(text->status, 200);
  EXPECT_EQ(*text->bytes, "caf\xC3\xA9");
  EXPECT_EQ(store.find(id)->text, text->bytes) << "kept for the next request";
  EXPECT_EQ(store.bytes(), raw->size() + text->bytes->size());

  struct Case {
    std::string path;
    bool routed;
  };
  const Case refused[] = {
      {base, true},
      {base + "/pretty", true},
      {std::string(kBodyRoutePrefix) + "no-such-id/text", true},
      {std::string(kBodyRoutePrefix) + "no-such-id/raw", true},
      {"index.html", false},
  };
  for (const auto& c : refused) {
    auto answer = serve_kept_body(c.path, store);
    ASSERT_EQ(answer.has_value(), c.routed) << c.path;
    if (!answer) continue;
    EXPECT_EQ(answer->status, 404) << c.path;
    EXPECT_FALSE(answer->bytes) << c.path;
  }
}

}  // namespace
}  // namespace tessarin::app
