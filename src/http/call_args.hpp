#pragma once
// The arguments of one make_http_request call, read and checked before anything else happens.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bridge/result.hpp"
#include "http/body_source.hpp"
#include "http/request_plan.hpp"
#include "http/response_limits.hpp"

namespace tessarin::http {

class ResponseStore;

inline constexpr int kDefaultMaxRedirects = 10;
inline constexpr int kMostRedirects = 100;

// The optional `options` member. Missing members keep the behaviour the command always had.
struct RequestOptions {
  std::optional<std::uint64_t> timeout_ms;  // unset or 0: no limit
  bool follow_redirects = true;
  int max_redirects = kDefaultMaxRedirects;
  bool verify_tls = true;
  std::optional<std::string> request_id;  // what cancel_http_request names
};

struct CallArgs {
  std::string method;
  std::string url;
  std::optional<std::map<std::string, std::string>> headers;
  std::optional<std::string> body;
  // `header_list`: [[name, value], …] sent after `headers`, in order, repeated names kept.
  HeaderList header_list;
  // `body_file` or `multipart`: a body the host reads from disk when the request goes out.
  std::optional<BodySpec> body_source;
  RequestOptions options;
  // Where to keep the body's bytes under an id; none keeps nothing after the call.
  ResponseStore* keep_in = nullptr;
  // `options.max_response_bytes` (read by max_response_bytes_arg).
  std::uint64_t max_response_bytes = kDefaultMaxResponseBytes;
};

inline constexpr char kHttpCommand[] = "make_http_request";

Result<CallArgs> read_call_args(const Json& args);
Result<RequestOptions> read_request_options(const Json& options);

}  // namespace tessarin::http
