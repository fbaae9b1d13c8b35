#include "http/gzip_pack.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

TEST(GzipPack, PiecesJoinToTheWholeMemberAndStopWhenNobodyWantsMore) {
  std::string rows;
  for (int i = 0; rows.size() < (std::size_t{3} << 20); ++i) {
    rows += R"({"id":)" + std::to_string(i) + ",\"seen\":" + std::to_string(i * 7919 % 1000) + "},";
  }
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t piece;
  };
  const Case cases[] = {
      {"empty, one piece", "", 4096},
      {"3 MB of JSON rows in 16 KiB pieces", rows, 16 << 10},
      {"1 MB of noise in 64 KiB pieces", noise(std::size_t{1} << 20), 64 << 10},
  };
  for (const auto& c : cases) {
    std::vector<std::string> pieces;
    ASSERT_TRUE(gzip_pack_pieces(c.bytes, c.piece, [&pieces](std::string piece) {
      pieces.push_back(std::move(piece));
      return true;
    })) << c.name;
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      ASSERT_FALSE(pieces[i].empty()) << c.name << " piece " << i;
      if (i + 1 < pieces.size()) {
        EXPECT_EQ(pieces[i].size(), c.piece) << c.name << " piece " << i;
      }
      joined += pieces[i];
    }
    EXPECT_TRUE(joined == gzip_pack(c.bytes)) << c.name;
    auto inflated = decode_content(joined, "gzip", c.bytes.size() + 1);
    ASSERT_EQ(inflated.outcome, DecodedContent::Outcome::Decoded) << c.name;
    EXPECT_TRUE(inflated.body == c.bytes) << c.name;
  }
  int taken = 0;
  EXPECT_FALSE(
      gzip_pack_pieces(rows, 16 << 10, [&taken](const std::string&) { return ++taken < 2; }));
  EXPECT_EQ(taken, 2);
}

}  // namespace
}  // namespace tessarin::http
