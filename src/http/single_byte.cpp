/*
 * Turns a body in one of the listed single-byte encodings into UTF-8 by building a 256-entry table
 * of code points and mapping each input byte through it. Bytes below 0x80 always map to
 * themselves. For ISO-8859-16 the upper half comes from the fixed array. For every other encoding
 * it comes from one-byte conversions by ICU, then from the correction list matched on the
 * encoding's name. The table is rebuilt on each call.
 */
#include "http/single_byte.hpp"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <memory>

namespace tessarin::http {
namespace {

using Table = std::array<char32_t, 256>;

constexpr std::string_view kSingleByte[] = {
    "ibm866",       "iso-8859-2",   "iso-8859-3",   "iso-8859-4",    "iso-8859-5",   "iso-8859-6",
    "iso-8859-7",   "iso-8859-8",   "iso-8859-8-i", "iso-8859-10",   "iso-8859-13",  "iso-8859-14",
    "iso-8859-15",  "iso-8859-16",  "koi8-r",       "koi8-u",        "macintosh",    "windows-874",
    "windows-1250", "windows-1251", "windows-1252", "windows-1253",  "windows-1254", "windows-1255",
    "windows-1256", "windows-1257", "windows-1258", "x-mac-cyrillic"};

// ISO-8859-16 (Latin-10) from 0xA0 on; below that it is ASCII and the C1 controls.
constexpr char32_t kLatin10High[96] = {
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB,
    0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,
};

// One byte whose code point replaces what the converter gave, for the encoding with this name.
struct Correction {
  std::string_view encoding;
  unsigned char byte;
  char32_t code_point;
};

// Where ICU's converters and the web's indexes disagree.
constexpr Correction kCorrections[] = {
    {"koi8-u", 0xAE, 0x045E},      {"koi8-u", 0xBE, 0x040E},       {"windows-874", 0xDB, 0xFFFD},
    {"windows-874", 0xDC, 0xFFFD}, {"windows-874", 0xDD, 0xFFFD},  {"windows-874", 0xDE, 0xFFFD},
    {"windows-874", 0xFC, 0xFFFD}, {"windows-874", 0xFD, 0xFFFD},  {"windows-874", 0xFE, 0xFFFD},
    {"windows-874", 0xFF, 0xFFFD}, {"windows-1253", 0xAA, 0xFFFD}, {"windows-1255", 0xCA, 0x05BA},
};

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

Table build_table(const Encoding& encoding) {
  Table table;
  for (char32_t b = 0; b < 0x80; ++b) table[b] = b;
  if (encoding.name == "iso-8859-16") {
    for (char32_t b = 0x80; b < 0xA0; ++b) table[b] = b;
    std::copy(std::begin(kLatin10High), std::end(kLatin10High), table.begin() + 0xA0);
    return table;
  }
  UErrorCode error = U_ZERO_ERROR;
  // When the converter does not open, every byte from 0x80 on stays U+FFFD.
  std::unique_ptr<UConverter, ConverterCloser> converter(
      ucnv_open(std::string(encoding.icu_name).c_str(), &error));
  for (int b = 0x80; b < 0x100; ++b) {
    table[b] = 0xFFFD;
    if (!converter) continue;
    error = U_ZERO_ERROR;
    // Reset and the stop callback are set again for each byte, so state or an error from one byte
    // cannot carry into the next.
    ucnv_reset(converter.get());
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &error);
    char in = static_cast<char>(b);
    const char* source = &in;
    UChar out[2];
    UChar* target = out;
    error = U_ZERO_ERROR;
    ucnv_toUnicode(converter.get(), &target, out + 2, &source, &in + 1, nullptr, true, &error);
    // Only a byte that converts to exactly one UTF-16 unit is taken. A byte the converter rejects,
    // or one giving no unit or two, stays U+FFFD.
    if (U_SUCCESS(error) && target == out + 1) table[b] = out[0];
  }
  for (const auto& c : kCorrections) {
    if (c.encoding == encoding.name) table[c.byte] = c.code_point;
  }
  return table;
}

// Emits one to three bytes, which covers code points up to 0xFFFF. Example: 0xE9 gives 0xC3 0xA9,
// and 0x0800 gives 0xE0 0xA0 0x80.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::optional<std::string> decode_single_byte(const std::string& bytes, std::size_t offset,
                                              const Encoding& encoding) {
  // Names are matched exactly against the list; any other encoding returns nothing without
  // building a table.
  if (std::find(std::begin(kSingleByte), std::end(kSingleByte), encoding.name) ==
      std::end(kSingleByte)) {
    return std::nullopt;
  }
  Table table = build_table(encoding);
  std::string out;
  // Reserves one output byte per input byte, the exact size for all-ASCII input.
  out.reserve(bytes.size() - offset);
  for (std::size_t i = offset; i < bytes.size(); ++i) {
    append_utf8(out, table[static_cast<unsigned char>(bytes[i])]);
  }
  return out;
}

}  // namespace tessarin::http
