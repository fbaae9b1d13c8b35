/*
 * Decodes the HTTP content codings gzip, deflate and br under an output size cap, and decides
 * whether the request's Accept-Encoding admitted a coding. known_coding normalises a response's
 * Content-Encoding to one of the three names, request_accepts checks that name against the headers
 * the caller sent, and decode_content runs zlib or Brotli. Both decoders grow the output 256 KiB
 * at a time but never past limit + 1 bytes, so an oversized result stops as TooLarge without being
 * produced in full.
 */
#include "http/content_coding.hpp"

#include <brotli/decode.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include "text/ascii.hpp"

namespace tessarin::http {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// q of one list element ("gzip;q=0.5"), 1 when not given.
double quality(std::string_view params) {
  std::size_t at = params.find("q=");
  if (at == std::string_view::npos) return 1.0;
  std::string value(trim(params.substr(at + 2)));
  // An unparsable value reads as 0, which counts as not accepted; "q=0.5" gives 0.5.
  return std::strtod(value.c_str(), nullptr);
}

constexpr std::size_t kChunk = std::size_t{256} * 1024;

using Outcome = DecodedContent::Outcome;

DecodedContent failed(Outcome outcome) {
  return DecodedContent{outcome, {}};
}

DecodedContent inflate_with(std::string_view bytes, int window_bits, std::size_t limit) {
  z_stream z{};
  if (inflateInit2(&z, window_bits) != Z_OK) return failed(Outcome::Invalid);
  // inflateEnd runs on every return after a successful init.
  std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&z, &inflateEnd);
  std::string out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    std::size_t used = out.size();
    // One byte past the limit tells a body of exactly `limit` bytes from a larger one.
    if (used > limit) return failed(Outcome::TooLarge);
    // Example: with limit 10, out reaches at most 11 bytes, and the next turn or the final check
    // then reports TooLarge.
    out.resize(used + std::min(kChunk, limit + 1 - used));
    z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    z.avail_out = static_cast<uInt>(out.size() - used);
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(out.size() - z.avail_out);
    // A buffer error with no input left means the stream ended early. With input still left, it
    // only means output space ran out, and the loop grows the buffer.
    if (rc == Z_BUF_ERROR && z.avail_in == 0) return failed(Outcome::Invalid);  // truncated
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return failed(Outcome::Invalid);
  }
  if (out.size() > limit) return failed(Outcome::TooLarge);
  return DecodedContent{Outcome::Decoded, std::move(out)};
}

DecodedContent unbrotli(std::string_view bytes, std::size_t limit) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return failed(Outcome::Invalid);
  std::string out;
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t in_left = bytes.size();
  for (;;) {
    std::size_t used = out.size();
    if (used > limit) return failed(Outcome::TooLarge);
    out.resize(used + std::min(kChunk, limit + 1 - used));
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data() + used);
    std::size_t out_left = out.size() - used;
    BrotliDecoderResult rc =
        BrotliDecoderDecompressStream(state.get(), &in_left, &in, &out_left, &next_out, nullptr);
    out.resize(out.size() - out_left);
    if (rc == BROTLI_DECODER_RESULT_SUCCESS) {
      if (out.size() > limit) return failed(Outcome::TooLarge);
      return DecodedContent{Outcome::Decoded, std::move(out)};
    }
    // All input is given at once, so NEEDS_MORE_INPUT means the data is truncated, and it counts
    // as invalid.
    if (rc != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return failed(Outcome::Invalid);
  }
}

}  // namespace

std::optional<std::string> known_coding(std::string_view content_encoding) {
  std::string coding = text::ascii_lowercase(trim(content_encoding));
  if (coding == "gzip" || coding == "x-gzip") return "gzip";
  // x-gzip is folded into gzip; identity or any other coding gives nothing.
  if (coding == "deflate" || coding == "br") return coding;
  return std::nullopt;
}

bool request_accepts(const std::optional<std::map<std::string, std::string>>& request_headers,
                     std::string_view coding) {
  // Without caller-set headers the answer is false.
  if (!request_headers) return false;
  for (const auto& [name, value] : *request_headers) {
    if (text::ascii_lowercase(name) != "accept-encoding") continue;
    std::string_view rest = value;
    while (!rest.empty()) {
      std::size_t comma = rest.find(',');
      std::string_view item = rest.substr(0, comma);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      std::size_t semi = item.find(';');
      std::string token = text::ascii_lowercase(trim(item.substr(0, semi)));
      double q = semi == std::string_view::npos ? 1.0 : quality(item.substr(semi + 1));
      // "*" matches every coding, x-gzip matches gzip, and q=0 refuses. Example: for "gzip;q=0.5,
      // br;q=0", gzip is accepted and br is not.
      bool names_it = token == coding || token == "*" || (coding == "gzip" && token == "x-gzip");
      if (names_it && q > 0) return true;
    }
  }
  return false;
}

DecodedContent decode_content(std::string_view bytes, std::string_view coding, std::size_t limit) {
  if (coding == "gzip") return inflate_with(bytes, 16 + MAX_WBITS, limit);
  if (coding == "br") return unbrotli(bytes, limit);
  if (coding == "deflate") {
    // The name means the zlib format, but many servers send bare deflate data.
    DecodedContent wrapped = inflate_with(bytes, MAX_WBITS, limit);
    // A TooLarge from the zlib attempt is answered directly; only Invalid retries as raw deflate.
    if (wrapped.outcome != Outcome::Invalid) return wrapped;
    return inflate_with(bytes, -MAX_WBITS, limit);
  }
  return failed(Outcome::Invalid);
}

}  // namespace tessarin::http
