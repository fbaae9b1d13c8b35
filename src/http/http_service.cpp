/*
 * Checks each bridge call's arguments, then hands a request to the transfer loop, which runs it
 * and passes finished bodies to the worker pool for decoding. `accepting_`, guarded by
 * `accepting_mutex_`, decides whether new requests and cancels still reach the loop, and the
 * destructor clears it before tearing anything down. Bodies kept by a request live in `responses_`
 * until `release_response` drops them or `save_response` writes them to a file, both addressed by
 * id.
 */
#include "http/http_service.hpp"

#include <algorithm>
#include <thread>

#include "bridge/args.hpp"
#include "http/body_file.hpp"
#include "http/response_limits.hpp"
#include "http/transfer_loop.hpp"
#include "http/worker_pool.hpp"

namespace tessarin::http {
namespace {

constexpr char kCommand[] = "make_http_request";
constexpr char kRelease[] = "release_response";
constexpr char kSave[] = "save_response";

// A null value reads as false. Any other non-boolean fails with an invalid-arguments text naming
// the key, the command and the type found.
Result<bool> optional_bool_arg(const Json& args, std::string_view key, std::string_view command) {
  auto value = bridge::raw_arg(args, key, command);
  if (!value) return Error{value.error()};
  if (value.value().is_null()) return false;
  if (!value.value().is_boolean()) {
    return Error{bridge::invalid_args_text(
        key, command,
        "invalid type: " + bridge::describe_unexpected(value.value()) + ", expected a boolean")};
  }
  return value.value().get<bool>();
}

}  // namespace

HttpService::HttpService(HttpOptions options) : options_(std::move(options)) {
  // The pool size is held between 2 and 4: hardware_concurrency() may return 0 when unknown, which
  // gives 2, and 16 cores give 4.
  unsigned decoders = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
  decoders_ = std::make_unique<WorkerPool>(decoders);
  // The loop is given `options_` and the pool, so both must be built before it and destroyed after
  // it.
  loop_ = std::make_unique<TransferLoop>(options_, *decoders_);
}

HttpService::~HttpService() {
  {
    std::lock_guard lock(accepting_mutex_);
    // From here, new calls and cancels are refused, so a completion running on the service's own
    // threads cannot reach a loop that is being destroyed.
    accepting_ = false;
  }
  // The loop hands finished bodies to the decoders, so it stops first.
  loop_.reset();
  decoders_.reset();
}

// Each argument error completes `done` at once on the caller's thread. A true `keep_body` points
// the call at `responses_` so its body can be kept.
void HttpService::make_http_request(const Json& args, Completion done) {
  auto call = read_call_args(args);
  if (!call) return done(Error{call.error()});
  auto keep = optional_bool_arg(args, "keep_body", kCommand);
  if (!keep) return done(Error{keep.error()});
  call.value().keep_in = keep.value() ? &responses_ : nullptr;
  auto max_response_bytes = max_response_bytes_arg(args, kCommand);
  if (!max_response_bytes) return done(Error{max_response_bytes.error()});
  call.value().max_response_bytes = max_response_bytes.value();
  // The refusal is decided under the lock, but `done` runs after the lock is released: a
  // completion that starts another call would otherwise block on the same non-recursive mutex.
  std::string refusal;
  {
    std::lock_guard lock(accepting_mutex_);
    if (!accepting_) {
      refusal = kServiceStopped;
    } else if (loop_->failure()) {
      refusal = *loop_->failure();
    } else {
      loop_->submit(std::move(call.value()), std::move(done));
      return;
    }
  }
  done(Error{std::move(refusal)});
}

void HttpService::cancel_http_request(const Json& args, const Completion& done) {
  auto id = bridge::string_arg(args, "request_id", "cancel_http_request");
  if (!id) return done(Error{id.error()});
  {
    std::lock_guard lock(accepting_mutex_);
    // A cancel after shutdown or a loop failure is ignored, and `done` still answers null.
    if (accepting_ && !loop_->failure()) loop_->cancel(std::move(id.value()));
  }
  done(Json(nullptr));
}

void HttpService::release_response(const Json& args, const Completion& done) {
  auto id = bridge::string_arg(args, "id", kRelease);
  if (!id) return done(Error{id.error()});
  responses_.drop(id.value());
  done(Json(nullptr));
}

void HttpService::save_response(const Json& args, Completion done) {
  auto id = bridge::string_arg(args, "id", kSave);
  if (!id) return done(Error{id.error()});
  auto path = bridge::string_arg(args, "path", kSave);
  if (!path) return done(Error{path.error()});
  // Without a kept body the caller must resend. Otherwise `write_body_file` runs on a decoder
  // thread, and its result goes to `done` from there.
  auto kept = responses_.find(id.value());
  if (!kept) return done(Error{"the response is no longer kept; send the request again"});
  // Writing a large body takes as long as the disk needs: never on the caller's thread.
  decoders_->post([bytes = std::move(kept->raw), path = std::move(path.value()),
                   done = std::move(done)] { done(write_body_file(bytes, path)); });
}

}  // namespace tessarin::http
