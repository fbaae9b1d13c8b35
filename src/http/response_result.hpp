#pragma once
// The make_http_request record built from a finished exchange: the first five members as they
// always were, then what the whole-response views need.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/result.hpp"
#include "http/response_limits.hpp"
#include "http/response_store.hpp"
#include "http/transfer_info.hpp"

namespace tessarin::http {

// Keeping a body, `body` carries its text only up to this size; larger ones are fetched by id.
inline constexpr std::size_t kInlineBodyLimit = 1 << 20;

struct ResponseParts {
  std::uint16_t status = 0;
  Json headers = Json::object();
  std::vector<std::pair<std::string, std::string>> fields;
  std::string charset_label;
  bool known_valid_utf8 = false;
  std::string body;  // wire bytes
  std::uint64_t time_ms = 0;
  TransferInfo info;
  double redirect_ms = 0;
  Json hops = Json::array();
  std::optional<std::map<std::string, std::string>> request_headers;
  ResponseStore* keep_in = nullptr;
  std::uint64_t max_response_bytes = kDefaultMaxResponseBytes;  // bounds the decoded body too
};

// Decodes the body (content coding when the request asked for it, then charset) and builds the
// record; keeps the bytes in `keep_in` when given. Fails when the decoded body would pass the
// maximum response size or no id can be made.
Result<Json> build_response(ResponseParts parts);

}  // namespace tessarin::http
