#include "http/exchange.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <new>

#include "http/body_decoder.hpp"
#include "http/media_type.hpp"
#include "http/redirect.hpp"
#include "http/response_result.hpp"
#include "http/status_text.hpp"
#include "http/transfer_setup.hpp"

namespace tessarin::http {
namespace {

constexpr char kSendError[] = "error sending request";
constexpr char kBodyError[] = "error decoding response body";
constexpr std::size_t kDecodeHereLimit = std::size_t{64} * 1024;

void complete(Completion& done, Result<Json> result) {
  try {
    done(std::move(result));
  } catch (...) {
    // A completion that throws must not take the transfer loop down with it.
  }
}

// Filling a large body page by page costs one fault per 4 KiB; huge pages cut that to a few.
void prefer_huge_pages(std::string& buffer) {
  constexpr std::uintptr_t kHuge = 2u << 20;
  if (buffer.capacity() < 4 * kHuge) return;
  auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
  std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  std::uintptr_t last = (begin + buffer.capacity()) & ~(kHuge - 1);
  if (last > first) ::madvise(buffer.data() + (first - begin), last - first, MADV_HUGEPAGE);
}

// Room for at least `needed` bytes, doubling as appending would. The new buffer is advised before
// the bytes so far are copied in: copying first would fault it in page by page.
void grow(std::string& buffer, std::size_t needed) {
  std::string larger;
  larger.reserve(std::max(needed, buffer.capacity() * 2));
  prefer_huge_pages(larger);
  larger.append(buffer);
  buffer.swap(larger);
}

// The charset label of a Content-Type field, "utf-8" when there is none to read.
std::string charset_label(const std::optional<std::string>& content_type) {
  if (!content_type || !is_visible_ascii(*content_type)) return "utf-8";
  return charset_parameter(*content_type).value_or("utf-8");
}

}  // namespace

std::string timed_out_text(std::uint64_t timeout_ms) {
  return "request timed out after " + std::to_string(timeout_ms) + " ms";
}

Exchange::Exchange(CallArgs args, Completion done, const HttpOptions& options, WorkerPool& decoders)
    : args_(std::move(args)), done_(std::move(done)), options_(options), decoders_(decoders) {}

Exchange::~Exchange() {
  release_transfer();
  if (!completed_) complete(done_, Error{kServiceStopped});
}

CURL* Exchange::start() {
  // The client (a transfer handle and the proxy configuration) exists before the method is read.
  easy_ = curl_easy_init();
  if (!easy_) {
    fail(kClientUnavailable);
    return nullptr;
  }
  proxy_config_ = system_proxy_config();

  auto method = check_method(args_.method);
  if (!method) {
    fail(method.error());
    return nullptr;
  }
  started_ = std::chrono::steady_clock::now();
  auto plan = plan_request(std::move(method.value()), args_.url, args_.headers,
                           std::move(args_.body), args_.header_list);
  if (!plan) {
    fail(plan.error());
    return nullptr;
  }
  // Files are opened now, when the request goes out, and before anything reaches the wire.
  if (args_.body_source) {
    auto opened = OpenedBody::open(*args_.body_source);
    if (!opened) {
      fail(opened.error());
      return nullptr;
    }
    plan.value().source = std::move(opened.value());
  }
  plan_ = std::move(plan.value());
  return begin_transfer();
}

CURL* Exchange::begin_transfer() {
  if (!easy_) easy_ = curl_easy_init();
  if (!easy_) {
    fail(kClientUnavailable);
    return nullptr;
  }
  head_ = ResponseHead();
  head_bytes_ = head_lines_ = 0;
  body_.clear();
  check_utf8_ = utf8_broken_ = false;
  utf8_checked_ = 0;
  TransferCallbacks callbacks{this, &Exchange::on_header, &Exchange::on_body};
  if (plan_->source) upload_ = std::make_unique<TransferBody>(plan_->source);
  TransferChoices choices{args_.options.verify_tls, upload_.get()};
  CURLcode code = setup_transfer(easy_, *plan_, choose_proxy(proxy_config_, plan_->url.scheme),
                                 options_, choices, callbacks, &fields_);
  if (code != CURLE_OK) {
    fail(code == CURLE_OUT_OF_MEMORY ? std::string(kClientUnavailable)
                                     : error_for_url(kSendError, plan_->url));
    return nullptr;
  }
  return easy_;
}

void Exchange::release_transfer() {
  if (easy_) curl_easy_cleanup(easy_);
  easy_ = nullptr;
  if (fields_) curl_slist_free_all(fields_);
  fields_ = nullptr;
  upload_.reset();  // after the handle: the form must outlive the transfer that sends it
}

size_t Exchange::on_header(char* data, size_t size, size_t count, void* self) {
  try {
    return static_cast<Exchange*>(self)->header_line(std::string_view(data, size * count));
  } catch (...) {
    return 0;
  }
}

size_t Exchange::header_line(std::string_view line) {
  head_bytes_ += line.size();
  if (!head_.complete() && (head_bytes_ > kMaxHeadBytes || ++head_lines_ > kMaxHeadFields + 2)) {
    refused_ = head_too_large_text();
    return 0;
  }
  if (!head_.feed(line)) return line.size();
  // The head of a final response is complete: follow it, or stop the clock here.
  const RequestOptions& choice = args_.options;
  auto step = choice.follow_redirects ? redirect_step(*plan_, head_.status(), head_.location(),
                                                      redirects_, choice.max_redirects)
                                      : RedirectStep{FinalResponse{}};
  if (auto* follow = std::get_if<FollowTo>(&step)) {
    next_ = std::move(follow->next);
    return 0;  // ends this transfer; the loop starts the next one
  }
  if (auto* failed = std::get_if<RedirectFailed>(&step)) {
    redirect_error_ = std::move(failed->error);
    return 0;
  }
  final_head_ = true;
  time_ms_ = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - started_)
                                            .count());
  charset_label_ = charset_label(head_.content_type());
  check_utf8_ = label_means_utf8(charset_label_);
  const auto& length = head_.content_length();
  if (length && plan_->method != "HEAD") {
    std::uint64_t expected = 0;
    auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), expected);
    if (error == std::errc() && end == length->data() + length->size()) {
      if (expected > args_.max_response_bytes) {
        refused_ = too_large_text(args_.max_response_bytes);
        return 0;
      }
      try {
        // The length is only a claim; past the bound the body grows as it really arrives.
        body_.reserve(static_cast<std::size_t>(std::min(expected, kMaxReserveBytes)));
        prefer_huge_pages(body_);
      } catch (const std::bad_alloc&) {
        // The body then grows as it arrives.
      }
    }
  }
  return line.size();
}

size_t Exchange::on_body(char* data, size_t size, size_t count, void* self) {
  auto* exchange = static_cast<Exchange*>(self);
  try {
    std::string& body = exchange->body_;
    if (size * count > exchange->args_.max_response_bytes - body.size()) {
      exchange->refused_ = too_large_text(exchange->args_.max_response_bytes);
      return 0;
    }
    if (body.size() + size * count > body.capacity()) grow(body, body.size() + size * count);
    body.append(data, size * count);
    if (exchange->check_utf8_ && !exchange->utf8_broken_) {
      exchange->utf8_checked_ = valid_utf8_prefix(body, exchange->utf8_checked_);
      exchange->utf8_broken_ = exchange->utf8_checked_ + 4 <= body.size();
    }
    return size * count;
  } catch (...) {
    exchange->body_failed_ = true;
    return 0;
  }
}

CURL* Exchange::finished(CURLcode code) {
  if (easy_) {
    TransferInfo info = read_transfer_info(easy_);
    if (next_) {
      redirect_ms_ += info.total;
      hops_.push_back(Json{{"status", head_.status()}, {"url", plan_->url.href()}});
    } else {
      info_ = std::move(info);
    }
  }
  release_transfer();
  if (next_) {
    plan_ = std::move(*next_);
    next_.reset();
    ++redirects_;
    return begin_transfer();
  }
  if (refused_) {
    fail(std::move(*refused_));
  } else if (redirect_error_) {
    fail(std::move(*redirect_error_));
  } else if (code == CURLE_OUT_OF_MEMORY && !head_.complete()) {
    fail(head_too_large_text());  // libcurl's own bound on one header line (100 KiB)
  } else if (code == CURLE_OK && head_.complete()) {
    succeed();
  } else if (head_.complete() || body_failed_) {
    fail(kBodyError);
  } else if (code == CURLE_SSL_CACERT_BADFILE) {
    fail(std::string(kClientUnavailable) + ": the trust store cannot be read");
  } else {
    fail(error_for_url(kSendError, plan_->url));
  }
  return nullptr;
}

void Exchange::abandon() {
  release_transfer();
  fail(head_.complete() ? std::string(kBodyError)
       : plan_          ? error_for_url(kSendError, plan_->url)
                        : std::string(kServiceStopped));
}

void Exchange::fail_unexpectedly(std::string_view what) {
  release_transfer();
  fail("the request failed unexpectedly: " + std::string(what));
}

void Exchange::stop(std::string text) {
  release_transfer();
  fail(std::move(text));
}

std::optional<std::chrono::steady_clock::time_point> Exchange::deadline() const {
  if (final_head_ || completed_ || timeout_ms() == 0) return std::nullopt;
  return started_ + std::chrono::milliseconds(timeout_ms());
}

void Exchange::fail(std::string text) {
  if (completed_) return;
  completed_ = true;
  complete(done_, Error{std::move(text)});
}

void Exchange::succeed() {
  completed_ = true;
  // Decoding a large body takes a while: it runs on a decoder thread, not on the transfer loop.
  bool known_valid = check_utf8_ && !utf8_broken_ && utf8_checked_ == body_.size();
  bool small = body_.size() <= kDecodeHereLimit;
  ResponseParts parts;
  parts.status = head_.status();
  parts.headers = head_.take_headers();
  parts.fields = head_.take_fields();
  parts.charset_label = std::move(charset_label_);
  parts.known_valid_utf8 = known_valid;
  parts.body = std::move(body_);
  parts.time_ms = time_ms_;
  parts.info = std::move(info_);
  parts.redirect_ms = redirect_ms_;
  parts.hops = std::move(hops_);
  // The fields as sent (from `headers` and `header_list` alike) decide what the request accepts.
  parts.request_headers.emplace();
  if (plan_) {
    for (const auto& [name, value] : plan_->headers) (*parts.request_headers)[name] = value;
  }
  parts.keep_in = args_.keep_in;
  parts.max_response_bytes = args_.max_response_bytes;
  auto task = [parts = std::move(parts), done = std::move(done_)]() mutable {
    Result<Json> response = build_response(std::move(parts));
    complete(done, std::move(response));
  };
  // Small bodies are quicker decoded here than handed to another thread.
  if (small) {
    task();
  } else {
    decoders_.post(std::move(task));
  }
}

}  // namespace tessarin::http
