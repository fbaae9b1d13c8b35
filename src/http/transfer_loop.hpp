#pragma once
// The one thread that drives every exchange through a libcurl multi handle.

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "http/exchange.hpp"

namespace tessarin::http {

class TransferLoop {
 public:
  TransferLoop(const HttpOptions& options, WorkerPool& decoders);
  // Stops the thread; calls still in flight end with an error.
  ~TransferLoop();
  TransferLoop(const TransferLoop&) = delete;
  TransferLoop& operator=(const TransferLoop&) = delete;

  // Why the loop could not be started, if it could not.
  const std::optional<std::string>& failure() const { return failure_; }

  // Thread-safe and quick: the call is queued and the loop woken. Only while failure() is empty.
  void submit(CallArgs args, Completion done);
  // Thread-safe: every call in flight with this request id ends at once with "request cancelled".
  // An id that names nothing (the call already ended) changes nothing.
  void cancel(std::string request_id);

 private:
  void run();
  void add(std::unique_ptr<Exchange> exchange, CURL* easy);
  void collect_finished();
  void stop_transfers(const std::vector<std::string>& cancelled);
  // How long the loop may sleep: until the nearest deadline of a call, at most `longest` ms.
  int poll_timeout(int longest) const;

  const HttpOptions& options_;
  WorkerPool& decoders_;
  CURLM* multi_ = nullptr;
  std::optional<std::string> failure_;

  std::mutex mutex_;
  std::vector<std::unique_ptr<Exchange>> incoming_;
  std::vector<std::string> cancels_;
  bool stopping_ = false;

  // Owned by the loop thread only.
  std::unordered_map<CURL*, std::unique_ptr<Exchange>> active_;
  std::thread thread_;
};

}  // namespace tessarin::http
