/*
 * Decides byte by byte whether a URL component needs percent-encoding, and writes either the byte
 * itself or "%" followed by two upper-case hex digits.
 */
#include "http/percent_encoding.hpp"

namespace tessarin::http {

bool is_ascii_hex(int c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_ascii_digit(int c) {
  return c >= '0' && c <= '9';
}
bool is_ascii_alpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool in_encode_set(unsigned char c, EncodeSet set) {
  // Each set is the one before it plus a few characters; bytes of non-ASCII text are always in.
  if (c < 0x20 || c > 0x7e) return true;
  if (set == EncodeSet::C0Control) return false;
  // Fragment branches off right after the control set, so unlike Query it leaves '#' as it stands.
  if (set == EncodeSet::Fragment) return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
  if (c == ' ' || c == '"' || c == '#' || c == '<' || c == '>') return true;
  if (set == EncodeSet::Query) return false;
  if (set == EncodeSet::SpecialQuery) return c == '\'';
  if (c == '?' || c == '^' || c == '`' || c == '{' || c == '}') return true;
  // Path reaches here holding the Query characters plus these five, but without the apostrophe of
  // SpecialQuery; only Userinfo goes on.
  if (set == EncodeSet::Path) return false;
  return c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || c == '[' || c == '\\' ||
         c == ']' || c == '|';
}

void append_encoded(std::string& out, unsigned char c, EncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (!in_encode_set(c, set)) {
    out += static_cast<char>(c);
    return;
  }
  out += '%';
  // High nibble, then low nibble: byte 0xE9 becomes "%E9".
  out += kHex[c >> 4];
  out += kHex[c & 0xf];
}

std::string percent_encode(std::string_view input, EncodeSet set) {
  std::string out;
  // This is only a lower bound, since each encoded byte grows to three.
  out.reserve(input.size());
  for (unsigned char c : input) append_encoded(out, c, set);
  return out;
}

}  // namespace tessarin::http
