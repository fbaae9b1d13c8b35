/*
 * Reads the charset parameter out of a Content-Type value through a small cursor over the text.
 * `charset_parameter` walks the media-type grammar with `Reader`, and any syntax error anywhere
 * yields nothing rather than a partial answer. `is_visible_ascii` lets callers screen a value
 * before parsing.
 */
#include "http/media_type.hpp"

#include "http/method.hpp"
#include "text/ascii.hpp"

namespace tessarin::http {
namespace {

bool is_ows(char c) {
  return c == ' ' || c == '\t';
}

// Only a position moves over the text, so results are views into it. `peek` gives '\0' at the end
// instead of reading past it.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool done() const { return pos_ >= text_.size(); }
  char peek() const { return done() ? '\0' : text_[pos_]; }
  // The `done()` test keeps a call like `eat('\0')` from matching the end of the text.
  bool eat(char c) {
    if (peek() != c || done()) return false;
    ++pos_;
    return true;
  }
  void skip_ows() {
    while (!done() && is_ows(text_[pos_])) ++pos_;
  }
  // May return an empty view; each caller treats empty as a syntax error.
  std::string_view token() {
    std::size_t start = pos_;
    while (!done() && is_token_char(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // A backslash copies the next byte as it is, so "a\"b" in quotes gives a"b. A control byte other
  // than tab, DEL, or a missing closing quote gives nothing.
  std::optional<std::string> quoted_string() {
    if (!eat('"')) return std::nullopt;
    std::string out;
    while (!done()) {
      auto c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '"') return out;
      if (c == '\\') {
        if (done()) return std::nullopt;
        out += text_[pos_++];
      } else if (c == '\t' || (c >= 0x20 && c != 0x7f)) {
        out += static_cast<char>(c);
      } else {
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

// Only tab and 0x20 to 0x7E pass; any byte of 0x80 or above fails.
bool is_visible_ascii(std::string_view value) {
  for (unsigned char c : value) {
    if (c != '\t' && (c < 0x20 || c > 0x7e)) return false;
  }
  return true;
}

std::optional<std::string> charset_parameter(std::string_view content_type) {
  // media-type = type "/" subtype *( OWS ";" OWS [ name "=" ( token / quoted-string ) ] )
  Reader in(content_type);
  in.skip_ows();
  if (in.token().empty() || !in.eat('/') || in.token().empty()) return std::nullopt;
  std::optional<std::string> charset;
  for (;;) {
    in.skip_ows();
    if (in.done()) break;
    if (!in.eat(';')) return std::nullopt;
    in.skip_ows();
    // Empty parameters, as in "text/html;;charset=x" or a trailing ";", are skipped.
    if (in.done() || in.peek() == ';') continue;
    std::string_view name = in.token();
    if (name.empty() || !in.eat('=')) return std::nullopt;
    std::string value;
    if (in.peek() == '"') {
      auto quoted = in.quoted_string();
      if (!quoted) return std::nullopt;
      value = std::move(*quoted);
    } else {
      value = std::string(in.token());
      if (value.empty()) return std::nullopt;
    }
    // The first charset wins and the parameter name ignores case. Later parameters are still
    // parsed, so "text/html; charset=utf-8; charset=latin1" gives "utf-8", while a malformed
    // parameter after it gives nothing.
    if (!charset && text::equals_ignoring_ascii_case(name, "charset")) charset = std::move(value);
  }
  return charset;
}

}  // namespace tessarin::http
