#pragma once
// A pooled connection: a Session owned by its own worker thread, which runs posted jobs in order.

#include <chrono>
#include <functional>
#include <memory>

#include "storage/session.hpp"
#include "storage/threads.hpp"

namespace tessarin::storage {

class Connection {
 public:
  using Clock = std::chrono::steady_clock;
  using Job = std::function<void(Session&)>;

  // Starts the worker (throws std::system_error if it cannot); the session starts closed.
  explicit Connection(ThreadGroup& threads);
  // Without an earlier shutdown, the worker still closes the session after its queued jobs.
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The job may hold the last reference to this connection: the worker outlives the call.
  void post(Job job);
  // Runs the queued jobs, closes the session, then calls `closed` on the worker as it ends.
  void shutdown(std::function<void()> closed);

  // Bookkeeping of the owning pool, read and written under its lock.
  Clock::time_point created_at = Clock::now();
  Clock::time_point idle_since = Clock::now();

 private:
  struct Worker;
  std::shared_ptr<Worker> worker_;
  bool shut_down_ = false;
};

}  // namespace tessarin::storage
