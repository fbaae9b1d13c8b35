#pragma once
// make_http_request: one complete HTTP exchange per call, run off the caller's thread.

#include <memory>
#include <mutex>

#include "bridge/result.hpp"
#include "http/http_options.hpp"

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

  // Arguments `method`, `url` (texts), `headers` (map of texts), `body` (text). Returns at once;
  // `done` gets the response record or the error text, from another thread.
  void make_http_request(const Json& args, Completion done);

 private:
  HttpOptions options_;
  std::unique_ptr<WorkerPool> decoders_;
  std::unique_ptr<TransferLoop> loop_;
  // Completions may start new calls from the service's own threads, even while it stops.
  std::mutex accepting_mutex_;
  bool accepting_ = true;
};

}  // namespace tessarin::http
