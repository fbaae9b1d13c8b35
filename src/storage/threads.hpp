#pragma once
// Detached worker threads that their owner can still wait for at shutdown.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace tessarin::storage {

class ThreadTracker {
 public:
  // Starts `body` on a new detached thread, counted until `body` has returned and been destroyed.
  // Throws std::system_error when no thread can be created.
  static void spawn(const std::shared_ptr<ThreadTracker>& tracker, std::function<void()> body);
  // Blocks until every thread spawned so far has finished.
  void wait_all();

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t running_ = 0;
};

}  // namespace tessarin::storage
