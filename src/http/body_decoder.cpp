/*
 * Decodes response bytes to UTF-8 text. A byte-order mark picks UTF-8 or UTF-16 first; otherwise
 * the charset label picks the encoding through encoding_for_label. UTF-8 is validated and handed
 * back in place when valid. Other encodings go to a single-byte table, the fixed mapping for
 * x-user-defined, or an ICU converter. Every path replaces bad input with U+FFFD instead of
 * failing, and each consumer moves or empties `bytes`, so the input's memory is released once it
 * is decoded.
 */
#include "http/body_decoder.hpp"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "http/encoding_labels.hpp"
#include "http/single_byte.hpp"

namespace tessarin::http {
namespace {

// The three UTF-8 bytes of U+FFFD, which are the whole output of the "replacement" encoding for a
// non-empty body.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// ICU calls this for malformed or unmapped input; the web's decoders emit U+FFFD there.
void write_replacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                       UConverterCallbackReason reason, UErrorCode* error) {
  // Reasons above UCNV_IRREGULAR are the lifecycle calls; unassigned, illegal and irregular input
  // get the substitute. Clearing *error lets ucnv_toUnicode carry on past the bad bytes.
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  *error = U_ZERO_ERROR;
  static constexpr UChar kReplacement = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, error);
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

std::string decode_with_icu(std::string&& bytes, std::size_t offset, std::string_view icu_name) {
  UErrorCode error = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> converter(
      ucnv_open(std::string(icu_name).c_str(), &error));
  // A label whose ICU name cannot be opened falls back to UTF-8 decoding rather than failing.
  if (U_FAILURE(error) || !converter) return decode_utf8(std::move(bytes), offset);
  error = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter.get(), write_replacement, nullptr, nullptr, nullptr, &error);

  std::string out;
  out.reserve(bytes.size() - offset);
  constexpr std::size_t kChunk = 1 << 15;
  auto units = std::make_unique<UChar[]>(kChunk);
  const char* source = bytes.data() + offset;
  const char* source_end = bytes.data() + bytes.size();
  std::size_t carried = 0;  // a lead surrogate held back from the previous chunk
  for (;;) {
    UChar* target = units.get() + carried;
    error = U_ZERO_ERROR;
    // Flush is true on every call because all input is in `source` at once;
    // U_BUFFER_OVERFLOW_ERROR only means the 32768-unit buffer filled and the loop must call
    // again.
    ucnv_toUnicode(converter.get(), &target, units.get() + kChunk, &source, source_end, nullptr,
                   true, &error);
    const bool more = error == U_BUFFER_OVERFLOW_ERROR;
    auto produced = static_cast<int32_t>(target - units.get());
    // A pair split by the chunk edge is converted whole with the next chunk.
    carried = more && produced > 0 && U16_IS_LEAD(units[produced - 1]) ? 1 : 0;
    // Example: a full buffer of 32768 units ending in a lead surrogate converts 32767 units now;
    // the lead is then moved to units[0], and the next call writes its trail after it.
    produced -= static_cast<int32_t>(carried);
    if (produced > 0) {
      // Each UTF-16 unit is at most three UTF-8 bytes.
      std::size_t at = out.size();
      out.resize(at + static_cast<std::size_t>(produced) * 3);
      int32_t written = 0;
      UErrorCode utf8_error = U_ZERO_ERROR;
      u_strToUTF8WithSub(out.data() + at, produced * 3, &written, units.get(), produced, 0xFFFD,
                         nullptr, &utf8_error);
      // Shrinks to the bytes actually written: 100 ASCII units reserve 300 bytes and keep 100.
      out.resize(at + static_cast<std::size_t>(written));
    }
    if (carried) units[0] = units[produced];
    if (!more) break;
  }
  bytes = std::string();
  return out;
}

// Bytes below 0x80 are ASCII, the rest map into the private-use block at U+F780.
std::string decode_user_defined(const std::string& bytes, std::size_t offset) {
  std::string out;
  out.reserve(bytes.size() - offset);
  for (std::size_t i = offset; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      // Example: 0x80 becomes U+F780, written as EF 9E 80; 0xFF becomes U+F7FF, written as EF 9F
      // BF.
      unsigned cp = 0xF780 + b - 0x80;
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace

bool label_means_utf8(std::string_view charset_label) {
  auto encoding = encoding_for_label(charset_label);
  return !encoding || encoding->name == "utf-8";
}

std::string decode_utf8(std::string&& bytes, std::size_t offset) {
  if (valid_utf8_prefix(bytes, offset) == bytes.size()) {
    if (offset > 0) bytes.erase(0, offset);
    return std::move(bytes);
  }
  std::string out = text::to_valid_utf8(std::string_view(bytes).substr(offset));
  bytes = std::string();
  return out;
}

std::string decode_body(std::string&& bytes, std::string_view charset_label,
                        bool known_valid_utf8) {
  auto starts_with = [&](std::string_view mark) {
    return bytes.size() >= mark.size() && std::string_view(bytes).substr(0, mark.size()) == mark;
  };
  if (starts_with("\xEF\xBB\xBF")) {
    if (!known_valid_utf8) return decode_utf8(std::move(bytes), 3);
    bytes.erase(0, 3);
    return std::move(bytes);
  }
  if (starts_with("\xFF\xFE")) return decode_with_icu(std::move(bytes), 2, "UTF-16LE");
  if (starts_with("\xFE\xFF")) return decode_with_icu(std::move(bytes), 2, "UTF-16BE");

  auto encoding = encoding_for_label(charset_label);
  if (!encoding || encoding->name == "utf-8") {
    return known_valid_utf8 ? std::move(bytes) : decode_utf8(std::move(bytes));
  }
  if (encoding->name == "replacement") {
    return bytes.empty() ? std::string() : std::string(kReplacement);
  }
  if (encoding->name == "x-user-defined") return decode_user_defined(bytes, 0);
  // decode_single_byte answers nothing for encodings it has no table for, and those go to ICU
  // under their icu_name.
  if (auto text = decode_single_byte(bytes, 0, *encoding)) return std::move(*text);
  return decode_with_icu(std::move(bytes), 0, encoding->icu_name);
}

}  // namespace tessarin::http
