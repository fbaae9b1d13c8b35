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
  if (set == EncodeSet::Fragment) return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
  if (c == ' ' || c == '"' || c == '#' || c == '<' || c == '>') return true;
  if (set == EncodeSet::Query) return false;
  if (set == EncodeSet::SpecialQuery) return c == '\'';
  if (c == '?' || c == '^' || c == '`' || c == '{' || c == '}') return true;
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
  out += kHex[c >> 4];
  out += kHex[c & 0xf];
}

std::string percent_encode(std::string_view input, EncodeSet set) {
  std::string out;
  out.reserve(input.size());
  for (unsigned char c : input) append_encoded(out, c, set);
  return out;
}

namespace {
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
}  // namespace

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '%' && i + 2 < input.size() && is_ascii_hex(input[i + 1]) &&
        is_ascii_hex(input[i + 2])) {
      out += static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2]));
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

}  // namespace tessarin::http
