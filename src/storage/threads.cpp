#include "storage/threads.hpp"

namespace tessarin::storage {

void ThreadGroup::spawn(std::function<void()> body) {
  std::list<Member> ended;
  std::unique_lock lock(mutex_);
  for (auto it = members_.begin(); it != members_.end();) {
    auto next = std::next(it);
    if (it->finished) ended.splice(ended.end(), members_, it);
    it = next;
  }
  auto member = members_.emplace(members_.end());
  try {
    // The new thread marks itself under the lock, so it cannot run ahead of this assignment.
    member->thread = std::jthread([this, member, body = std::move(body)]() mutable {
      body();
      body = nullptr;  // what the body captured is released before the thread counts as ended
      std::lock_guard done(mutex_);
      member->finished = true;
    });
  } catch (...) {
    members_.erase(member);
    throw;
  }
  lock.unlock();
  ended.clear();  // joined outside the lock
}

void ThreadGroup::join_all() {
  for (;;) {
    // Moved out of the list, a running thread's entry stays valid until it is joined.
    std::list<Member> running;
    {
      std::lock_guard lock(mutex_);
      running.swap(members_);
    }
    if (running.empty()) return;
    running.clear();
  }
}

}  // namespace tessarin::storage
