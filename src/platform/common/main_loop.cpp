#include "platform/common/main_loop.hpp"

#include <glib.h>

#include <deque>
#include <mutex>

namespace tessarin::platform {
namespace {

struct Queue {
  std::mutex lock;
  std::deque<std::function<void()>> tasks;
  bool scheduled = false;
};

Queue& queue() {
  static auto* q = new Queue;  // outlives every thread that may still post at exit
  return *q;
}

gboolean drain(gpointer) {
  Queue& q = queue();
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard guard(q.lock);
    batch.swap(q.tasks);
    q.scheduled = false;
  }
  for (auto& task : batch) task();
  return G_SOURCE_REMOVE;
}

}  // namespace

void post_to_main(std::function<void()> task) {
  Queue& q = queue();
  std::lock_guard guard(q.lock);
  q.tasks.push_back(std::move(task));
  if (!q.scheduled) {
    q.scheduled = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, drain, nullptr, nullptr);
  }
}

}  // namespace tessarin::platform
