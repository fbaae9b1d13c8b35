#pragma once
// The one way work reaches the GLib main loop from any thread: queued, run in posting order.

#include <glib.h>

#include <deque>
#include <functional>
#include <mutex>

namespace tessarin::platform {

// Owned by an executable's `main`, declared before everything that posts to it, so that it goes
// after them: every thread that posts has been joined by then.
class MainQueue {
 public:
  MainQueue() = default;
  // Tasks still queued are dropped unrun (the loop has ended); a scheduled drain is removed.
  ~MainQueue();
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  // Thread-safe. Tasks run on the default main context, one idle dispatch at a time, in order.
  void post(std::function<void()> task);

 private:
  static gboolean drain(gpointer self);

  std::mutex lock_;
  std::deque<std::function<void()>> tasks_;
  guint source_ = 0;  // the idle source that drains the queue, while one is scheduled
};

}  // namespace tessarin::platform
