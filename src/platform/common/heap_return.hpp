#pragma once
// Gives the C library's free heap pages back to the system once a burst of work is over.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessarin::platform {

class HeapReturn {
 public:
  using Clock = std::chrono::steady_clock;

  // At most one return per `gap`: a steady stream of short bursts costs one heap walk a gap.
  explicit HeapReturn(Clock::duration gap = std::chrono::seconds(1));
  ~HeapReturn();
  HeapReturn(const HeapReturn&) = delete;
  HeapReturn& operator=(const HeapReturn&) = delete;

  // Any thread, cheap: the work in flight is over. The heap is walked on this object's own
  // thread, never the caller's.
  void settled();
  // How many times the pages were given back; for tests.
  unsigned returns() const;

 private:
  void run();

  const Clock::duration gap_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool pending_ = false;
  bool stopping_ = false;
  unsigned returns_ = 0;
  std::thread thread_;
};

}  // namespace tessarin::platform
