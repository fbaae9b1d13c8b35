#include "platform/common/heap_return.hpp"

#include <malloc.h>

namespace tessarin::platform {

HeapReturn::HeapReturn(Clock::duration gap) : gap_(gap), thread_([this] { run(); }) {}

HeapReturn::~HeapReturn() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void HeapReturn::settled() {
  {
    std::lock_guard lock(mutex_);
    if (pending_) return;
    pending_ = true;
  }
  wake_.notify_one();
}

unsigned HeapReturn::returns() const {
  std::lock_guard lock(mutex_);
  return returns_;
}

// glibc keeps what a burst freed inside its heaps: only the top of each heap shrinks by itself,
// so pages freed below a block still in use stay resident, and each burst that needs a little
// more than the last raises the mark for good. malloc_trim gives every free page back, whichever
// arena holds it. Asleep while nothing happens: no wake-ups in an idle app.
void HeapReturn::run() {
  std::unique_lock lock(mutex_);
  Clock::time_point last = Clock::now() - gap_;
  while (true) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    if (stopping_) return;
    if (wake_.wait_until(lock, last + gap_, [this] { return stopping_; })) return;
    pending_ = false;
    lock.unlock();
    malloc_trim(0);
    last = Clock::now();
    lock.lock();
    ++returns_;
  }
}

}  // namespace tessarin::platform
