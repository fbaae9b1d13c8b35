// Methods, status phrases, charset labels and body decoding: the pure text rules of an exchange.
#include <gtest/gtest.h>

#include <string>

#include "http/body_decoder.hpp"
#include "http/encoding_labels.hpp"
#include "http/media_type.hpp"
#include "http/method.hpp"
#include "http/status_text.hpp"
#include "http/text_head.hpp"

namespace tessarin::http {
namespace {

using namespace std::string_literals;

// normalise_method gives a value that tests false for a rejected name and equals the upper-cased
// text otherwise; punctuation that is allowed in a token passes through unchanged.
TEST(Methods, AreUpperCasedByUnicodeRulesAndMustBeTokens) {
  const std::pair<const char*, const char*> accepted[] = {
      {"get", "GET"},
      {"Patch", "PATCH"},
      {"PROPFIND", "PROPFIND"},
      {"m-search", "M-SEARCH"},
      {"stra\xC3\x9F"
       "e",
       "STRASSE"},              // sharp s becomes SS
      {"po\xC5\xBFt", "POST"},  // long s becomes S
      {"x!#$%&'*+.^_`|~", "X!#$%&'*+.^_`|~"},
  };
  for (const auto& [input, sent] : accepted) EXPECT_EQ(normalise_method(input), sent) << input;
  // The rejects are an empty name, an inner space, a trailing newline, a control byte, the
  // separators '(', ':' and '/', and a non-ASCII input.
  const char* rejected[] = {"", "GE T", "GET\n", "GET\x01", "G(T", "GET:", "caf\xC3\xA9", "a/b"};
  for (const char* input : rejected) EXPECT_FALSE(normalise_method(input)) << input;
}

TEST(StatusText, ComesOnlyFromTheTable) {
  EXPECT_EQ(status_text(200), "OK");
  EXPECT_EQ(status_text(203), "Non Authoritative Information");
  EXPECT_EQ(status_text(404), "Not Found");
  EXPECT_EQ(status_text(418), "I'm a teapot");
  EXPECT_EQ(status_text(511), "Network Authentication Required");
  // Gaps inside a class and codes outside every class both give an empty string, never a generic
  // class phrase.
  for (std::uint16_t unlisted : {0, 299, 306, 509, 599, 999}) EXPECT_EQ(status_text(unlisted), "");
}

TEST(ContentType, CharsetIsReadOnlyFromAWellFormedMediaType) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"text/plain; charset=ISO-8859-1", "ISO-8859-1"},
      {"text/html;charset=\"utf-8\"", "utf-8"},
      {"text/html ; q=1 ; CHARSET=koi8-r ;", "koi8-r"},
      {"text/html;;charset=a\"", std::nullopt},  // a quote is no token character
      {"application/json", std::nullopt},
      {R"(text/plain; charset="a\"b")", "a\"b"},
      {"text/plain; charset=latin1; charset=utf-8", "latin1"},
      {"text; charset=latin1", std::nullopt},
      {"text/plain charset=latin1", std::nullopt},
      {"text/plain; charset", std::nullopt},
      {"text/plain; charset=", std::nullopt},
      {"", std::nullopt},
  };
  // The parameter name is matched without regard to case, empty parameters and spaces around ';'
  // are allowed, and the first charset wins. A type without a slash or without a ';' before its
  // parameters gives nothing.
  for (const auto& [value, charset] : cases) EXPECT_EQ(charset_parameter(value), charset) << value;
  // Tab and space count as visible here; DEL and any byte above it do not.
  EXPECT_TRUE(is_visible_ascii("text/plain;\tq=1 ~"));
  EXPECT_FALSE(is_visible_ascii("caf\xC3\xA9"));
  EXPECT_FALSE(is_visible_ascii("a\x7f"));
}

TEST(EncodingLabels, FollowTheWebTableCaseAndSpaceInsensitively) {
  const std::pair<const char*, const char*> cases[] = {
      {"utf-8", "utf-8"},
      {" UTF8\t", "utf-8"},
      {"unicode-1-1-utf-8", "utf-8"},
      {"ISO-8859-1", "windows-1252"},
      {"us-ascii", "windows-1252"},
      {"latin1", "windows-1252"},
      {"iso-8859-9", "windows-1254"},
      {"gb2312", "gbk"},
      {"x-sjis", "shift_jis"},
      {"utf-16", "utf-16le"},
      {"unicodefffe", "utf-16be"},
      {"iso-2022-kr", "replacement"},
      {"koi8-ru", "koi8-u"},
      {"x-user-defined", "x-user-defined"},
  };
  for (const auto& [label, name] : cases) {
    auto encoding = encoding_for_label(label);
    ASSERT_TRUE(encoding) << label;
    EXPECT_EQ(encoding->name, name) << label;
  }
  // "replacement" is the name some labels map to, not a label itself, and near misspellings are
  // not guessed.
  for (const char* unknown : {"", "utf-9", "replacement", "latin-1", "utf 8"}) {
    EXPECT_FALSE(encoding_for_label(unknown)) << unknown;
  }
}

TEST(BodyDecoding, UsesTheLabelTheByteOrderMarkAndReplacement) {
  struct Case {
    std::string bytes;
    const char* label;
    std::string text;
  };
  const Case cases[] = {
      {"caf\xE9", "ISO-8859-1", "caf\xC3\xA9"},
      {"\x80\x81", "iso-8859-1", "\xE2\x82\xAC\xC2\x81"},  // windows-1252, with its C1 gap kept
      {"caf\xC3\xA9", "no-such-charset", "caf\xC3\xA9"},
      {"caf\xC3\xA9", "", "caf\xC3\xA9"},
      {"\xEF\xBB\xBF"
       "A",
       "iso-8859-1", "A"},
      {"\xFF\xFE"
       "A\0B\0"s,
       "utf-8", "AB"},
      {"\xFE\xFF\0A\0B"s, "", "AB"},
      {"A\0"s, "utf-16le", "A"},
      {"A\0\0"s, "utf-16le", "A\xEF\xBF\xBD"},  // odd trailing byte
      {"\x00\xD8"
       "A\0"s,
       "utf-16le",
       "\xEF\xBF\xBD"
       "A"},  // lone surrogate
      {"a\xFF"
       "b",
       "utf-8",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xE2\x82", "utf-8", "\xEF\xBF\xBD"},  // truncated: one replacement
      {"\xE2\x82"
       "A",
       "utf-8",
       "\xEF\xBF\xBD"
       "A"},
      {"\xF0\x80\x80", "utf-8", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong: each byte
      {"\xED\xA0\x80", "utf-8", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xC3\xA9\xF0\x9F\x98\x80", "utf-8", "\xC3\xA9\xF0\x9F\x98\x80"},
      {"\xCF\xF0", "koi8-r", "\xD0\xBE\xD0\x9F"},
      // Single-byte tables where the web differs from ICU's data, or ICU has none.
      {"\xA4\xAA\xDE", "iso-8859-16", "\xE2\x82\xAC\xC8\x98\xC8\x9A"},
      {"\xAE\xBE", "koi8-u", "\xD1\x9E\xD0\x8E"},
      {"\xDB\xA1", "windows-874", "\xEF\xBF\xBD\xE0\xB8\x81"},
      {"\xAA", "windows-1253", "\xEF\xBF\xBD"},
      {"\xCA", "windows-1255", "\xD6\xBA"},
      {"\x80", "ibm866", "\xD0\x90"},
      {"\x82\xA0", "shift_jis", "\xE3\x81\x82"},
      {"\x41\x80", "x-user-defined", "A\xEF\x9E\x80"},
      {"anything", "iso-2022-kr", "\xEF\xBF\xBD"},
      {"", "iso-2022-kr", ""},
      {"", "utf-8", ""},
  };
  // An empty or unknown label decodes as UTF-8, and a byte order mark overrides the label and is
  // dropped. A truncated sequence gives one replacement, while overlong or surrogate forms give
  // one for each byte.
  for (const auto& c : cases) {
    EXPECT_EQ(decode_body(std::string(c.bytes), c.label), c.text) << c.label << ": " << c.bytes;
  }
}

TEST(BodyDecoding, ACharacterOutsideTheBmpSurvivesTheDecodersChunkEdges) {
  // U+1F600 is the pair D83D DE00; the decoder works in chunks of 32,768 units.
  const std::string emoji = "\xF0\x9F\x98\x80";
  // Counting the mark unit, the high surrogate lands at unit 32,767 or 32,768 and at 65,536 or
  // 65,537, so each chunk edge falls either between the pair or just before it.
  for (std::size_t before : {32766u, 32767u, 65535u, 65536u}) {
    for (bool little : {true, false}) {
      SCOPED_TRACE(std::to_string(before) + (little ? " le" : " be"));
      auto unit = [&](std::uint16_t u) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        return little ? std::string{lo, hi} : std::string{hi, lo};
      };
      // The leading mark overrides the "utf-8" label, so each byte order is decoded as UTF-16.
      std::string body = unit(0xFEFF);
      for (std::size_t i = 0; i < before; ++i) body += unit('a');
      body += unit(0xD83D) + unit(0xDE00) + unit('z');
      EXPECT_EQ(decode_body(std::move(body), "utf-8"), std::string(before, 'a') + emoji + "z");
    }
  }
}

TEST(BodyDecoding, Utf8CanBeCheckedPieceByPiece) {
  // The check stops before an unfinished sequence and resumes there once more bytes arrive.
  std::string text = "ab\xC3";
  // "ab" plus a lone lead byte gives 2, the valid length before the unfinished sequence.
  EXPECT_EQ(valid_utf8_prefix(text, 0), 2u);
  text += "\xA9" + std::string(40, 'x');
  // Resuming at 2 once the continuation byte and 40 x's have arrived covers all 44 bytes.
  EXPECT_EQ(valid_utf8_prefix(text, 2), text.size());
  text += "\xFF" + std::string(40, 'y');
  // After an invalid byte and 40 y's, a check resumed at 10 stops at 44, the invalid byte: 85
  // minus 41.
  EXPECT_EQ(valid_utf8_prefix(text, 10), text.size() - 41);
  EXPECT_TRUE(label_means_utf8("UTF8"));
  // An unknown label counts as UTF-8, matching the fallback in decode_body.
  EXPECT_TRUE(label_means_utf8("no-such-label"));
  EXPECT_FALSE(label_means_utf8("latin1"));
  // A body already checked is passed through, its mark dropped.
  EXPECT_EQ(decode_body("\xEF\xBB\xBFok", "utf-8", true), "ok");
  // With the third argument true the label is ignored, so even "bogus" returns the bytes
  // unchanged.
  EXPECT_EQ(decode_body("ok", "bogus", true), "ok");
}

TEST(BodyDecoding, ATextHeadIsTheStartOfTheWholeTextWhereverTheCutFalls) {
  struct Case {
    const char* label;
    std::string piece;  // repeated until the body is long enough to be cut many ways
  };
  const Case cases[] = {
      {"utf-8", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"utf-8", "ok\xC3\xFF\xE2\x82 \xF0\x9F\x98"},
      {"utf-16le", "\xFF\xFE"s + "a\0\x3D\xD8\x00\xDE\x00\xD8z\0"s},
      {"shift_jis", "a\x82\xA0\x81"},
      {"gb18030", "\x81\x30\x81\x30x\x81"},
      {"iso-2022-jp", "a\x1B$B\x30\x21\x1B(Bb"},
      {"windows-1252", "caf\xE9 \x80"},
      {"replacement", "anything"},
  };
  for (const auto& c : cases) {
    std::string body;
    while (body.size() < 400) body += c.piece;
    const std::string whole = decode_body(std::string(body), c.label);
    // Each length up to one past the end must give a prefix of the fully decoded text, so a cut in
    // the raw body never changes characters before it; the pieces mix valid, truncated and invalid
    // sequences with stateful and multi-byte encodings.
    for (std::size_t length = 0; length <= whole.size() + 1; ++length) {
      ASSERT_EQ(decode_text_head(body, c.label, false, length), whole.substr(0, length))
          << c.label << ", " << length << " bytes";
    }
  }
  const std::string valid =
      "\xEF\xBB\xBF"
      "caf\xC3\xA9";
  // A body marked valid loses its mark and is cut at the byte count, even inside a character.
  EXPECT_EQ(decode_text_head(valid, "utf-8", true, 4), "caf\xC3");
  // A length past the end returns the whole text.
  EXPECT_EQ(decode_text_head(valid.substr(3), "utf-8", true, 100), "caf\xC3\xA9");
}

TEST(BodyDecoding, ABodyLooksBinaryWhenItsTextsHeadHoldsNulOrReplacement) {
  struct Case {
    std::string bytes;
    const char* label;
    bool valid_utf8;
    bool binary;
  };
  // The cases imply that only the first 8,192 bytes are judged: a NUL and an invalid byte just
  // after the probe do not count.
  const std::string probe(8192, 'x');
  const Case cases[] = {
      {"{\"a\": 1}", "utf-8", true, false},
      {"", "utf-8", true, false},
      {"a\0b"s, "utf-8", true, true},
      {"PNG\x89\x1A", "utf-8", false, true},
      {"caf\xE9", "iso-8859-1", false, false},
      {"\xFF\xFEh\0i\0"s, "utf-8", false, false},
      {"a \xEF\xBF\xBD as sent", "utf-8", true, true},
      {probe + "\0\xFF"s, "utf-8", false, false},
      // A character cut by the end of the probe is not a bad one.
      {probe.substr(1) + "\xC3\xA9", "utf-8", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_head_looks_binary(c.bytes, c.label, c.valid_utf8), c.binary)
        << c.label << ": " << c.bytes.substr(0, 20);
  }
}

TEST(BodyDecoding, ValidUtf8IsHandedBackWithoutACopy) {
  // A mebibyte keeps the string on the heap, so the data pointer can show whether the buffer was
  // moved or copied.
  std::string body(1 << 20, 'x');
  body += "\xC3\xA9";
  const char* storage = body.data();
  std::string text = decode_body(std::move(body), "utf-8");
  // Equal pointers show that decode_body handed back the buffer it was given.
  EXPECT_EQ(text.data(), storage);
  EXPECT_EQ(text.size(), (1u << 20) + 2);
}

}  // namespace
}  // namespace tessarin::http
