/*
 * Turns a URL host string into its serialised form. parse_host sends bracketed input through
 * parse_ipv6 and serialise_ipv6, non-special hosts through the opaque check, and the rest through
 * percent-decoding and domain_to_ascii. An ASCII name whose last label looks numeric must then
 * parse as IPv4, or the host fails. IDNA work uses one process-wide ICU UTS #46 object created on
 * first use.
 */
#include "http/url_host.hpp"

#include <unicode/uidna.h>

#include <vector>

#include "http/percent_encoding.hpp"
#include "text/ascii.hpp"

namespace tessarin::http {
namespace {

bool is_forbidden_host_byte(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// Domains also exclude C0 controls, '%' and DEL, so a name still holding '%' after decoding fails.
bool is_forbidden_domain_byte(unsigned char c) {
  return is_forbidden_host_byte(c) || c <= 0x1f || c == '%' || c == 0x7f;
}

// Always returns at least one part: "" gives [""], and "a." gives ["a", ""].
std::vector<std::string_view> split_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = input.find('.', start);
    parts.push_back(input.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// One IPv4 part: decimal, 0x-hex or 0-octal. Values beyond 32 bits saturate so callers reject them.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  // An empty part fails, but "0x" alone leaves no digits and reads as 0.
  if (input.empty()) return std::nullopt;
  int radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    // A leading zero means octal, so "010" is 8 and "08" fails on the digit 8.
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char ch : input) {
    const int digit = text::hex_digit_value(ch);
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * radix + digit;
    // The clamp keeps value below 2^41, so the next multiply by at most 16 cannot overflow, and
    // the clamped value still exceeds every limit in parse_ipv4.
    if (value > 0xffffffffull * 256) value = 0xffffffffull * 256;
  }
  return value;
}

bool ends_in_a_number(std::string_view input) {
  auto parts = split_dots(input);
  // One trailing dot is ignored, as in "1.2.3.4."; a lone empty input is not a number.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  // A last label of only decimal digits also counts even when it does not parse, so "foo.09" is
  // sent to parse_ipv4 and the host fails.
  if (parse_ipv4_number(last)) return true;
  for (char ch : last) {
    if (!is_ascii_digit(ch)) return false;
  }
  return !last.empty();
}

std::optional<std::string> parse_opaque_host(std::string_view input) {
  for (unsigned char c : input) {
    if (is_forbidden_host_byte(c)) return std::nullopt;
  }
  // Only C0 controls are percent-encoded; other bytes, '%' included, stay as given.
  return percent_encode(input, EncodeSet::C0Control);
}

const UIDNA* uts46() {
  // Created once, on first call; if ICU fails to open it, every later call returns null and
  // non-ASCII domains fail.
  static const UIDNA* const idna = [] {
    UErrorCode error = U_ZERO_ERROR;
    UIDNA* made =
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                        &error);
    return U_SUCCESS(error) ? made : nullptr;
  }();
  return idna;
}

// Checks that URL hosts leave off: hyphen placement and DNS lengths.
constexpr std::uint32_t kIgnoredIdnaErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

bool needs_idna(std::string_view domain) {
  for (unsigned char c : domain) {
    if (c >= 0x80) return true;
  }
  for (std::string_view label : split_dots(domain)) {
    // substr stops at the label's end, so labels shorter than four bytes compare as they are.
    if (text::equals_ignoring_ascii_case(label.substr(0, 4), "xn--")) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  std::string result;
  if (!needs_idna(domain)) {
    // Plain ASCII names skip ICU and are only lowercased.
    result = text::ascii_lowercase(domain);
  } else {
    const UIDNA* idna = uts46();
    if (!idna) return std::nullopt;
    // Starts with four bytes per input byte plus slack; on overflow ICU reports the needed length,
    // and a second attempt uses it.
    result.resize(domain.size() * 4 + 64);
    for (int attempt = 0; attempt < 2; ++attempt) {
      UErrorCode error = U_ZERO_ERROR;
      UIDNAInfo info = UIDNA_INFO_INITIALIZER;
      int32_t length =
          uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                 result.data(), static_cast<int32_t>(result.size()), &info, &error);
      if (error == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
        result.resize(static_cast<std::size_t>(length) + 1);
        continue;
      }
      // Any ICU error not in kIgnoredIdnaErrors rejects the name.
      if (U_FAILURE(error) || (info.errors & ~kIgnoredIdnaErrors) != 0) return std::nullopt;
      result.resize(static_cast<std::size_t>(length));
      break;
    }
  }
  // An empty result is no host, as for input "." after ICU or an empty decoded string.
  if (result.empty()) return std::nullopt;
  for (unsigned char c : result) {
    if (is_forbidden_domain_byte(c)) return std::nullopt;
  }
  return result;
}

std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  auto parts = split_dots(input);
  // One trailing dot is dropped, as in ends_in_a_number.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    // Every part but the last must fit in one byte.
    if (numbers[i] > 255) return std::nullopt;
  }
  std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  // Part i lands in byte 3 - i counted from the low end, so the first part is always the top byte.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  int piece = 0;
  int compress = -1;
  std::size_t p = 0;
  // Returns -1 past the end, which no hex digit, '.' or ':' matches.
  auto at = [&](std::size_t i) -> int {
    return i < input.size() ? static_cast<unsigned char>(input[i]) : -1;
  };
  // A leading ':' is valid only as "::"; the zero pieces it stands for are placed by the swap loop
  // at the end.
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++piece;
  }
  while (at(p) != -1) {
    if (piece == 8) return std::nullopt;
    if (at(p) == ':') {
      // A second "::" fails.
      if (compress != -1) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    // At most four hex digits are read per piece; a fifth digit then fails as an unexpected byte.
    while (length < 4 && is_ascii_hex(at(p))) {
      int c = at(p);
      value = value * 16 + static_cast<unsigned>(text::hex_digit_value(static_cast<char>(c)));
      ++p;
      ++length;
    }
    // Hex digits followed by '.' were really the start of an embedded IPv4 address, so the pointer
    // steps back and they are read again as decimal.
    if (at(p) == '.') {
      if (length == 0) return std::nullopt;
      p -= static_cast<std::size_t>(length);
      // The IPv4 tail fills two pieces, so it must start at piece 6 or earlier.
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (at(p) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (!is_ascii_digit(at(p))) return std::nullopt;
        while (is_ascii_digit(at(p))) {
          int number = at(p) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A ':' may not end the input, so "1:" fails.
      if (at(p) == -1) return std::nullopt;
    } else if (at(p) != -1) {
      return std::nullopt;
    }
    address[piece] = static_cast<std::uint16_t>(value);
    ++piece;
  }
  if (compress != -1) {
    // Pieces written after the "::" are moved to the end: for "1::2", piece 2 holding 2 is swapped
    // into piece 7, leaving [1,0,0,0,0,0,0,2].
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[compress + swaps - 1], address[piece]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialise_ipv4(std::uint32_t address) {
  return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xff) + '.' +
         std::to_string((address >> 8) & 0xff) + '.' + std::to_string(address & 0xff);
}

std::string serialise_ipv6(const std::array<std::uint16_t, 8>& address) {
  // The first longest run of two or more zero pieces becomes "::".
  int compress = -1, longest = 1;
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    // longest starts at 1, so a single zero piece is never compressed, and the strict comparison
    // keeps the first of two equal runs.
    if (j - i > longest) {
      longest = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 8; ++i) {
    if (i == compress) {
      // A compressed run not at the start already follows a ':', so one more gives "::":
      // [1,0,0,0,0,0,0,2] prints "1::2", and [1,0,0,0,0,0,0,0] prints "1::".
      out += i == 0 ? "::" : ":";
      i += longest - 1;
      continue;
    }
    char buf[5];
    int n = 0;
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      int d = (address[i] >> shift) & 0xf;
      // Leading zero digits are skipped, but the last digit is always written, so 0 prints "0".
      if (d != 0 || started || shift == 0) {
        buf[n++] = kHex[d];
        started = true;
      }
    }
    out.append(buf, static_cast<std::size_t>(n));
    if (i != 7) out += ':';
  }
  return out;
}

std::optional<std::string> parse_host(std::string_view input, bool opaque) {
  if (!input.empty() && input.front() == '[') {
    // The brackets are stripped before IPv6 parsing and added back around the serialised form.
    if (input.back() != ']' || input.size() < 2) return std::nullopt;
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return '[' + serialise_ipv6(*address) + ']';
  }
  if (opaque) return parse_opaque_host(input);
  // Percent-decoding comes before IDNA, so "%41" is read as 'A' and lowercased.
  std::string domain = percent_decode(input);
  auto ascii = domain_to_ascii(domain);
  if (!ascii) return std::nullopt;
  if (ends_in_a_number(*ascii)) {
    auto address = parse_ipv4(*ascii);
    if (!address) return std::nullopt;
    return serialise_ipv4(*address);
  }
  return ascii;
}

}  // namespace tessarin::http
