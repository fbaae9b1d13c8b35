#pragma once
// A mutex whose waiters queue continuations instead of blocking a thread.
//
// Which thread runs a continuation: the caller of lock() when the mutex is free, otherwise the
// thread whose unlock() hands the mutex over. In storage both are connection worker threads (a
// load's first connection takes it, the migrating lease's worker gives it back), so a
// continuation must never block on another worker's queue.

#include <deque>
#include <functional>
#include <mutex>

namespace tessarin::storage {

class AsyncMutex {
 public:
  // Runs `then` at once if the mutex is free, else when the holders before it have unlocked;
  // `then` holds the mutex and must see that unlock() is called.
  void lock(std::function<void()> then) {
    {
      std::lock_guard guard(mutex_);
      if (held_) {
        waiting_.push_back(std::move(then));
        return;
      }
      held_ = true;
    }
    then();
  }

  // Hands the mutex to the next waiter, running it on the calling thread.
  void unlock() {
    std::function<void()> next;
    {
      std::lock_guard guard(mutex_);
      if (waiting_.empty()) {
        held_ = false;
        return;
      }
      next = std::move(waiting_.front());
      waiting_.pop_front();
    }
    next();
  }

 private:
  std::mutex mutex_;
  bool held_ = false;
  std::deque<std::function<void()>> waiting_;
};

}  // namespace tessarin::storage
