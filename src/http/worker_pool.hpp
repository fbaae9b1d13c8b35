#pragma once
// A few threads for CPU work that must not run on the caller's loop or the transfer loop.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tessarin::http {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  // Runs every task already posted, then joins.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues the task; runs it at once on the calling thread if no worker could be started.
  void post(std::function<void()> task);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tessarin::http
