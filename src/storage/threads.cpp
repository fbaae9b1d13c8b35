#include "storage/threads.hpp"

#include <thread>

namespace tessarin::storage {

void ThreadTracker::spawn(const std::shared_ptr<ThreadTracker>& tracker,
                          std::function<void()> body) {
  {
    std::lock_guard lock(tracker->mutex_);
    ++tracker->running_;
  }
  try {
    std::thread([tracker, body = std::move(body)]() mutable {
      body();
      body = nullptr;  // whatever the body captured is released before we count as finished
      std::lock_guard lock(tracker->mutex_);
      if (--tracker->running_ == 0) tracker->idle_.notify_all();
    }).detach();
  } catch (...) {
    std::lock_guard lock(tracker->mutex_);
    if (--tracker->running_ == 0) tracker->idle_.notify_all();
    throw;
  }
}

void ThreadTracker::wait_all() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return running_ == 0; });
}

}  // namespace tessarin::storage
