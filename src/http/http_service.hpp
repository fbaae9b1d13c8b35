#pragma once
// make_http_request: one complete HTTP exchange per call, run off the caller's thread.

#include <memory>
#include <mutex>

#include "bridge/result.hpp"
#include "http/http_options.hpp"
#include "http/response_store.hpp"

namespace tessarin::http {

class WorkerPool;
class TransferLoop;

class HttpService {
 public:
  explicit HttpService(HttpOptions options);
  // Stops the transfer loop; calls still running end with an error, each exactly once.
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // Arguments `method`, `url` (texts), `headers` (map of texts), `body` (text), `keep_body`
  // (boolean: keep the body's bytes under `body_id` until released; `body_binary` then says whether
  // the text's head holds NUL or replaced bytes). Returns at once; `done` gets
  // the response record or the error text, from another thread.
  // Optional: `header_list`, `body_file` or `multipart`, `options` (see call_args.hpp).
  void make_http_request(const Json& args, Completion done);
  // Argument `request_id`: the calls in flight under that id end with "request cancelled".
  // Answers null at once, also when nothing was in flight.
  void cancel_http_request(const Json& args, const Completion& done);
  // Argument `id`: forgets a kept body. Answers null, also for an id already gone.
  void release_response(const Json& args, const Completion& done);
  // Arguments `id` and `path` (absolute): writes the kept body's bytes as received to the file,
  // off the caller's thread. Answers the number of bytes written.
  void save_response(const Json& args, Completion done);

  // Bodies kept by calls with `keep_body`; read by the private scheme's body route.
  const ResponseStore& responses() const { return responses_; }

 private:
  HttpOptions options_;
  ResponseStore responses_;
  std::unique_ptr<WorkerPool> decoders_;
  std::unique_ptr<TransferLoop> loop_;
  // Completions may start new calls from the service's own threads, even while it stops.
  std::mutex accepting_mutex_;
  bool accepting_ = true;
};

}  // namespace tessarin::http
