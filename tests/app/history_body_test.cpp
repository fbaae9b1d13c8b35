#include "app/history_body.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin::app {
namespace {

TEST(HistoryBody, CutsAtTheLimitWithoutSplittingACharacterAndMasksSecrets) {
  struct Case {
    std::string name, head;
    std::size_t limit;
    std::vector<std::string> secrets;
    std::string text;
    bool truncated;
  };
  const std::string mask = "\xE2\x80\xA2\xE2\x80\xA2";  // two bullets, 6 bytes
  const Case cases[] = {
      {"shorter than the limit", "abc", 10, {}, "abc", false},
      {"exactly the limit", "abcd", 4, {}, "abcd", false},
      {"one byte past it", "abcde", 4, {}, "abcd", true},
      {"a two-byte character across the limit", "ab\xC3\xA9", 3, {}, "ab", true},
      {"a three-byte character ending at the limit",
       "a\xE2\x82\xAC"
       "b",
       4,
       {},
       "a\xE2\x82\xAC",
       true},
      {"a zero limit", "abc", 0, {}, "", true},
      {"an empty head", "", 5, {"tok"}, "", false},
      {"every secret, longest first",
       "tok-123 and tok",
       100,
       {"tok-123", "tok"},
       mask + " and " + mask,
       false},
      {"adjacent and repeated", "xxxx", 100, {"xx"}, mask + mask, false},
      {"an empty secret is not a match", "abc", 100, {""}, "abc", false},
      // The mask is longer than the secret: the masked text is cut again, whole characters only.
      {"a mask that pushes past the limit", "ab-s", 7, {"s"}, "ab-" + mask.substr(0, 3), true},
      // A secret cut in half by the limit is not masked: what is left of it is not the secret.
      {"a secret across the limit", "abc-secret", 7, {"secret"}, "abc-sec", true},
  };
  for (const auto& c : cases) {
    HistoryBody body = history_body(c.head, c.limit, c.secrets, mask);
    EXPECT_EQ(body.text, c.text) << c.name;
    EXPECT_EQ(body.truncated, c.truncated) << c.name;
  }
}

}  // namespace
}  // namespace tessarin::app
