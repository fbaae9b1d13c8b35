#include "http/gzip_pack.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "http/content_coding.hpp"

namespace tessarin::http {
namespace {

// Bytes that do not pack: the output outgrows its first room several times.
std::string noise(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 2463534242u;
  for (char& c : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>(state & 0xff);
  }
  return bytes;
}

TEST(GzipPack, InflatesToTheSameBytes) {
  std::string rows;
  for (int i = 0; rows.size() < (std::size_t{3} << 20); ++i) {
    rows += R"({"id":)" + std::to_string(i) + R"(,"name":"user )" + std::to_string(i) + R"("},)";
  }
  struct Case {
    const char* name;
    std::string bytes;
    bool smaller;  // packs to under half
  };
  const Case cases[] = {
      {"empty", "", false},
      {"short text", "{\"a\":[1,2,3]}", false},
      {"3 MB of JSON rows", rows, true},
      {"2 MB of noise", noise(std::size_t{2} << 20), false},
  };
  for (const auto& c : cases) {
    std::string packed = gzip_pack(c.bytes);
    ASSERT_FALSE(packed.empty()) << c.name;
    if (c.smaller) {
      EXPECT_LT(packed.size(), c.bytes.size() / 2) << c.name;
    }
    auto inflated = decode_content(packed, "gzip", c.bytes.size() + 1);
    ASSERT_EQ(inflated.outcome, DecodedContent::Outcome::Decoded) << c.name;
    EXPECT_TRUE(inflated.body == c.bytes) << c.name;
  }
}

}  // namespace
}  // namespace tessarin::http
