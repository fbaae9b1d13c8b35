/*
 * Tasks queue under a mutex with at most one idle source scheduled; that source swaps the whole
 * queue out and runs it unlocked, so a task may post again.
 */
#include "platform/common/main_loop.hpp"

namespace tessarin::platform {

MainQueue::~MainQueue() {
  // Declared before the guard, so dropped tasks are destroyed after unlocking.
  std::deque<std::function<void()>> dropped;
  std::lock_guard guard(lock_);
  if (source_ != 0) g_source_remove(source_);
  source_ = 0;
  dropped.swap(tasks_);
}

gboolean MainQueue::drain(gpointer self) {
  auto& queue = *static_cast<MainQueue*>(self);
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard guard(queue.lock_);
    batch.swap(queue.tasks_);
    queue.source_ = 0;
  }
  for (auto& task : batch) task();
  return G_SOURCE_REMOVE;
}

void MainQueue::post(std::function<void()> task) {
  std::lock_guard guard(lock_);
  tasks_.push_back(std::move(task));
  if (source_ == 0) source_ = g_idle_add_full(G_PRIORITY_DEFAULT, drain, this, nullptr);
}

}  // namespace tessarin::platform
