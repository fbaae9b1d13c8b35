#pragma once
// One make_http_request call from its arguments to its completion; driven by the transfer loop.

#include <curl/curl.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "bridge/result.hpp"
#include "http/call_args.hpp"
#include "http/http_options.hpp"
#include "http/proxy_settings.hpp"
#include "http/request_plan.hpp"
#include "http/response_head.hpp"
#include "http/response_limits.hpp"
#include "http/response_store.hpp"
#include "http/transfer_info.hpp"
#include "http/worker_pool.hpp"

namespace tessarin::http {

inline constexpr char kClientUnavailable[] = "could not create the HTTP client";
inline constexpr char kServiceStopped[] = "the HTTP client has shut down";
inline constexpr char kCancelled[] = "request cancelled";

// "request timed out after {N} ms"
std::string timed_out_text(std::uint64_t timeout_ms);

class Exchange {
 public:
  Exchange(CallArgs args, Completion done, const HttpOptions& options, WorkerPool& decoders);
  ~Exchange();
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  // Builds the first transfer. Nothing when the call already ended (it has been completed).
  CURL* start();
  // The current transfer ended with `code`: the next transfer after a redirect, else nothing
  // (the call has been completed or handed to a decoder).
  CURL* finished(CURLcode code);
  // The loop stops while the call is in flight (or before it started).
  void abandon();
  // start() or finished() threw: the call ends with `what` and the loop carries on.
  void fail_unexpectedly(std::string_view what);
  // Ends the call at once with `text` (a timeout or a cancel); the loop has let go of the transfer.
  void stop(std::string text);

  const std::optional<std::string>& request_id() const { return args_.options.request_id; }
  // When the wait for the response head ends; nothing without a limit or once the head is here.
  std::optional<std::chrono::steady_clock::time_point> deadline() const;
  std::uint64_t timeout_ms() const { return args_.options.timeout_ms.value_or(0); }

 private:
  static size_t on_header(char* data, size_t size, size_t count, void* self);
  static size_t on_body(char* data, size_t size, size_t count, void* self);
  size_t header_line(std::string_view line);

  CURL* begin_transfer();
  void release_transfer();
  void fail(std::string text);
  void succeed();

  CallArgs args_;
  Completion done_;
  const HttpOptions& options_;
  WorkerPool& decoders_;

  ProxyConfig proxy_config_;
  std::optional<RequestPlan> plan_;
  std::chrono::steady_clock::time_point started_;
  std::uint64_t time_ms_ = 0;
  bool final_head_ = false;

  CURL* easy_ = nullptr;
  curl_slist* fields_ = nullptr;
  std::unique_ptr<TransferBody> upload_;
  ResponseHead head_;
  std::size_t head_bytes_ = 0;
  std::size_t head_lines_ = 0;
  std::string body_;
  bool body_failed_ = false;
  // Why the transfer was stopped on purpose: a head or body past its bound.
  std::optional<std::string> refused_;
  std::string charset_label_;
  // UTF-8 bodies are checked as they arrive, while the bytes are still in the cache.
  bool check_utf8_ = false;
  bool utf8_broken_ = false;
  std::size_t utf8_checked_ = 0;
  int redirects_ = 0;
  Json hops_ = Json::array();  // each redirect followed: its status and URL
  double redirect_ms_ = 0;     // libcurl's total time of the hops before the final one
  TransferInfo info_;
  std::optional<RequestPlan> next_;
  std::optional<std::string> redirect_error_;
  bool completed_ = false;
};

}  // namespace tessarin::http
