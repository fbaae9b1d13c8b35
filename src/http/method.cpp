/*
 * Upper-cases a request method by Unicode's language-independent rules through ICU, then accepts
 * it only if every resulting byte is an HTTP token character; for example "get" becomes "GET" and
 * "ge t" is refused.
 */
#include "http/method.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tessarin::http {

bool is_token_char(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

std::optional<std::string> normalise_method(std::string_view method) {
  // Language-independent mapping: "ß" becomes "SS", the long s becomes "S".
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(method.data(), static_cast<int32_t>(method.size())));
  text.toUpper(icu::Locale::getRoot());
  std::string upper;
  text.toUTF8String(upper);
  if (upper.empty()) return std::nullopt;
  // Any byte at or above 0x80 fails here, so a method that stays non-ASCII after upper-casing is
  // refused.
  for (unsigned char c : upper) {
    if (!is_token_char(c)) return std::nullopt;
  }
  return upper;
}

}  // namespace tessarin::http
