#pragma once
// Content codings of a response (Content-Encoding) and whether the caller's request asked for them.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin::http {

// "gzip", "deflate" or "br" (x-gzip counts as gzip) for a Content-Encoding value naming exactly
// one coding we can undo; nothing otherwise ("identity", stacked codings, unknown ones).
std::optional<std::string> known_coding(std::string_view content_encoding);

// True when the request's own Accept-Encoding fields list the coding (or "*") with a non-zero q.
bool request_accepts(const std::optional<std::map<std::string, std::string>>& request_headers,
                     std::string_view coding);

struct DecodedContent {
  enum class Outcome { Decoded, Invalid, TooLarge };
  Outcome outcome = Outcome::Invalid;
  std::string body;  // when decoded
};

// Undoes `coding`; stops as soon as the output would grow past `limit`, so a small body that
// inflates without end (a bomb) costs at most `limit` bytes.
DecodedContent decode_content(std::string_view bytes, std::string_view coding, std::size_t limit);

}  // namespace tessarin::http
