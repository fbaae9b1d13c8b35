#pragma once
// Joinable threads owned by the group that started them: joining the group means every one of
// them has ended, thread-exit destructors included.

#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace tessarin::storage {

class ThreadGroup {
 public:
  ThreadGroup() = default;
  // Joins whatever is still running. Never destroy a group on one of its own threads.
  ~ThreadGroup() { join_all(); }
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;

  // Starts `body` on a new thread of the group; threads whose body has returned are joined here,
  // so a long session keeps no ended ones. Throws std::system_error when no thread can be made.
  void spawn(std::function<void()> body);
  // Joins every thread of the group, also those started while it waits. Never call it from one
  // of the group's threads.
  void join_all();

 private:
  struct Member {
    std::jthread thread;
    bool finished = false;  // the body has returned; written under mutex_
  };

  std::mutex mutex_;
  std::list<Member> members_;
};

}  // namespace tessarin::storage
