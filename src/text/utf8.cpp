/*
 * Checks and repairs UTF-8. utf8_sequence tests one multi-byte sequence against the well-formed
 * byte ranges. valid_utf8_prefix skips ASCII in 32-byte blocks and tests the rest with it.
 * to_valid_utf8 copies the valid prefix at once, then walks the remainder, replacing each
 * malformed run with one kReplacement.
 */
#include "text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace tessarin::text {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::size_t utf8_sequence(std::string_view text, std::size_t at, std::size_t& bad) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t first = byte(at);
  std::size_t needed = 0;
  std::uint8_t lower = 0x80, upper = 0xBF;  // allowed range of the second byte
  // C0, C1, F5 to FF and lone continuation bytes start no sequence, so each falls to the last
  // branch as one bad byte.
  if (first >= 0xC2 && first <= 0xDF) {
    needed = 1;
  } else if (first >= 0xE0 && first <= 0xEF) {
    needed = 2;
    if (first == 0xE0) lower = 0xA0;  // overlong
    if (first == 0xED) upper = 0x9F;  // surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    needed = 3;
    if (first == 0xF0) lower = 0x90;  // overlong
    if (first == 0xF4) upper = 0x8F;  // past U+10FFFF
  } else {
    bad = 1;
    return 0;
  }
  for (std::size_t i = 1; i <= needed; ++i) {
    // Example: E2 82 at the end of the text fails at i = 2, so bad is 2 and both bytes become one
    // replacement.
    if (at + i >= text.size() || byte(at + i) < lower || byte(at + i) > upper) {
      bad = i;
      return 0;
    }
    // Only the second byte has a narrowed range; the later bytes accept any continuation byte.
    lower = 0x80;
    upper = 0xBF;
  }
  return needed + 1;
}

std::size_t valid_utf8_prefix(std::string_view text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size()) {
    // Thirty-two ASCII bytes at a time: the common case for JSON bodies.
    while (text.size() - at >= 32) {
      std::uint64_t words[4];
      std::memcpy(words, text.data() + at, sizeof words);
      // memcpy avoids unaligned reads. A high bit set in any of the 32 bytes hands the block to
      // the byte loop below.
      if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) != 0) break;
      at += 32;
    }
    if (at == text.size()) break;
    if (static_cast<std::uint8_t>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    std::size_t bad = 0;
    const std::size_t length = utf8_sequence(text, at, bad);
    // The answer is the start of the malformed sequence, not the offset of its bad byte.
    if (length == 0) return at;
    at += length;
  }
  return text.size();
}

std::string to_valid_utf8(std::string_view text) {
  std::size_t at = valid_utf8_prefix(text);
  std::string out;
  // Valid text gets an exact reservation. Repaired text gets slack, because a one-byte error grows
  // to three bytes.
  out.reserve(text.size() + (at == text.size() ? 0 : 16));
  out.append(text.substr(0, at));
  while (at < text.size()) {
    if (static_cast<std::uint8_t>(text[at]) < 0x80) {
      out += text[at++];
      continue;
    }
    std::size_t bad = 0;
    const std::size_t length = utf8_sequence(text, at, bad);
    if (length > 0) {
      out.append(text.substr(at, length));
      at += length;
    } else {
      out += kReplacement;
      at += bad;
    }
  }
  return out;
}

}  // namespace tessarin::text
