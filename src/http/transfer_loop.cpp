#include "http/transfer_loop.hpp"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "http/method.hpp"

namespace tessarin::http {
namespace {

// A step of an exchange that throws ends that call with the error, never the loop thread.
template <class Step>
CURL* guarded(Exchange& exchange, Step&& step) {
  try {
    return step();
  } catch (const std::exception& e) {
    exchange.fail_unexpectedly(e.what());
  } catch (...) {
    exchange.fail_unexpectedly("unknown error");
  }
  return nullptr;
}

}  // namespace

TransferLoop::TransferLoop(const HttpOptions& options, WorkerPool& decoders)
    : options_(options), decoders_(decoders) {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    failure_ = std::string(kClientUnavailable) + ": the network library did not start";
    return;
  }
  multi_ = curl_multi_init();
  if (!multi_ || curl_multi_setopt(multi_, CURLMOPT_PIPELINING, CURLPIPE_NOTHING) != CURLM_OK) {
    failure_ = std::string(kClientUnavailable) + ": no transfer loop";
    return;
  }
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    failure_ = std::string(kClientUnavailable) + ": no thread for the transfer loop";
  }
}

TransferLoop::~TransferLoop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (multi_) curl_multi_wakeup(multi_);
  if (thread_.joinable()) thread_.join();
  for (auto& exchange : incoming_) exchange->abandon();
  incoming_.clear();
  if (multi_) curl_multi_cleanup(multi_);
}

void TransferLoop::submit(CallArgs args, Completion done) {
  auto exchange = std::make_unique<Exchange>(std::move(args), std::move(done), options_, decoders_);
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(exchange));
  }
  curl_multi_wakeup(multi_);
}

void TransferLoop::cancel(std::string request_id) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    cancels_.push_back(std::move(request_id));
  }
  curl_multi_wakeup(multi_);
}

void TransferLoop::stop_transfers(const std::vector<std::string>& cancelled) {
  auto now = std::chrono::steady_clock::now();
  for (auto it = active_.begin(); it != active_.end();) {
    Exchange& exchange = *it->second;
    std::optional<std::string> text;
    const auto& id = exchange.request_id();
    if (id && std::find(cancelled.begin(), cancelled.end(), *id) != cancelled.end()) {
      text = kCancelled;
    } else if (auto deadline = exchange.deadline(); deadline && *deadline <= now) {
      text = timed_out_text(exchange.timeout_ms());
    }
    if (!text) {
      ++it;
      continue;
    }
    // Removed from the loop before the handle is freed; the connection closes with it.
    curl_multi_remove_handle(multi_, it->first);
    std::unique_ptr<Exchange> stopped = std::move(it->second);
    it = active_.erase(it);
    stopped->stop(std::move(*text));
  }
}

int TransferLoop::poll_timeout(int longest) const {
  auto now = std::chrono::steady_clock::now();
  auto wait = std::chrono::milliseconds(longest);
  for (const auto& [easy, exchange] : active_) {
    if (auto deadline = exchange->deadline()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now);
      wait = std::clamp(left, std::chrono::milliseconds(0), wait);
    }
  }
  return static_cast<int>(wait.count());
}

void TransferLoop::add(std::unique_ptr<Exchange> exchange, CURL* easy) {
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    exchange->abandon();
    return;
  }
  active_.emplace(easy, std::move(exchange));
}

void TransferLoop::collect_finished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    CURLcode code = message->data.result;
    curl_multi_remove_handle(multi_, easy);
    auto it = active_.find(easy);
    if (it == active_.end()) continue;
    std::unique_ptr<Exchange> exchange = std::move(it->second);
    active_.erase(it);
    CURL* next = guarded(*exchange, [&] { return exchange->finished(code); });
    if (next) add(std::move(exchange), next);
  }
}

void TransferLoop::run() {
  // TLS writes to a peer that has gone raise SIGPIPE, which would end the whole program; blocked
  // on this thread (where all transfer I/O happens) the write just fails and the call reports it.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  // First uses load GLib's modules and ICU's case data; pay for them before any call.
  system_proxy_config();
  normalise_method("get");
  std::vector<std::unique_ptr<Exchange>> starting;
  std::vector<std::string> cancelled;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      starting.swap(incoming_);
      cancelled.swap(cancels_);
    }
    for (auto& exchange : starting) {
      if (CURL* easy = guarded(*exchange, [&] { return exchange->start(); })) {
        add(std::move(exchange), easy);
      }
    }
    starting.clear();
    stop_transfers(cancelled);
    cancelled.clear();
    int running = 0;
    curl_multi_perform(multi_, &running);
    collect_finished();
    stop_transfers({});
    // Sleeps until a socket is ready, libcurl's next timer, a deadline, or a new call wakes us.
    curl_multi_poll(multi_, nullptr, 0, poll_timeout(1000), nullptr);
  }
  for (auto& [easy, exchange] : active_) {
    curl_multi_remove_handle(multi_, easy);
    exchange->abandon();
  }
  active_.clear();
}

}  // namespace tessarin::http
