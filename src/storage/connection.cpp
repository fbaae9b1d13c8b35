#include "storage/connection.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace tessarin::storage {

struct Connection::Worker {
  struct Item {
    Job job;
    bool stop = false;
    std::function<void()> closed;
  };

  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Item> queue;
  Session session;

  void push(Item item) {
    {
      std::lock_guard lock(mutex);
      queue.push_back(std::move(item));
    }
    ready.notify_one();
  }

  void run() {
    std::function<void()> closed;
    for (;;) {
      Item item;
      {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return !queue.empty(); });
        item = std::move(queue.front());
        queue.pop_front();
      }
      if (item.stop) {
        closed = std::move(item.closed);
        break;
      }
      try {
        item.job(session);
      } catch (...) {
        // Jobs report their own failures; a stray exception must not end the worker.
      }
    }
    session.close();
    if (closed) closed();
  }
};

Connection::Connection(ThreadGroup& threads) : worker_(std::make_shared<Worker>()) {
  threads.spawn([worker = worker_] { worker->run(); });
}

Connection::~Connection() {
  if (!shut_down_) worker_->push({nullptr, true, nullptr});
}

void Connection::post(Job job) {
  // Once queued, the job can run, drop this connection and end the worker before push returns.
  std::shared_ptr<Worker> worker = worker_;
  worker->push({std::move(job), false, nullptr});
}

void Connection::shutdown(std::function<void()> closed) {
  shut_down_ = true;
  worker_->push({nullptr, true, std::move(closed)});
}

}  // namespace tessarin::storage
