/*
 * Hands out Sessions through callbacks. acquire reuses an idle connection, opens a new one while
 * size_ is below max_connections, or queues a waiter with a deadline. Write acquires also take one
 * writer turn (writer_out_). Later writers queue in writers_ until writer_done passes the turn on.
 * Connections leaving service are queued in to_retire_ under mutex_ and shut down later by
 * serve_waiters outside the lock. Their slot in size_ is given back only when connection_gone runs
 * as their worker ends, which in turn serves waiters. maintain, on its own thread, times out
 * waiters and retires stale idle connections, sleeping on wake_ until the next deadline. close
 * refuses every waiter and calls its callback once size_ reaches zero.
 */
#include "storage/pool.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "storage/sqlite_error.hpp"

namespace tessarin::storage {

using Clock = std::chrono::steady_clock;

void Pool::Lease::release() {
  // pool_ is moved out before anything else, so a second release does nothing.
  if (pool_) {
    session_ = nullptr;
    auto pool = std::move(pool_);
    // The connection goes back before the turn is passed, so the next writer may receive this same
    // connection.
    pool->release(std::move(connection_));
    if (writes_) pool->writer_done();
  }
}

Pool::Pool(std::filesystem::path path, PoolOptions options, std::shared_ptr<ThreadGroup> threads)
    : path_(std::move(path)), options_(options), threads_(std::move(threads)) {}

Pool::~Pool() = default;

std::shared_ptr<Pool> Pool::create(std::filesystem::path path, PoolOptions options,
                                   std::shared_ptr<ThreadGroup> threads,
                                   std::shared_ptr<Connection> first) {
  std::shared_ptr<Pool> pool(new Pool(std::move(path), options, std::move(threads)));
  // The idle timeout of the first connection counts from its entry into the pool.
  first->idle_since = Clock::now();
  pool->idle_.push_back(std::move(first));
  // The caller has already opened the first connection, so it occupies one slot.
  pool->size_ = 1;
  // The maintenance thread holds the pool until it is closed and empty.
  pool->threads_->spawn([pool] { pool->maintain(); });
  return pool;
}

bool Pool::expired(const Connection& connection, Clock::time_point now) const {
  // created_at is reset in open_for once the session has opened, so lifetime counts from the open.
  return now - connection.created_at >= options_.max_lifetime;
}

void Pool::retire(std::shared_ptr<Connection> connection) {
  // Only queues the connection; every caller holds mutex_, and serve_waiters performs the shutdown
  // outside the lock.
  to_retire_.push_back(std::move(connection));
}

void Pool::acquire(AcquireCallback callback, Use use) {
  if (use == Use::Write) {
    {
      std::unique_lock lock(mutex_);
      if (closed_) {
        lock.unlock();
        callback(Error{std::string(kClosedPool)});
        return;
      }
      // Another write lease holds the turn: this writer waits in writers_ with its own deadline,
      // which maintain watches.
      if (writer_out_) {
        writers_.push_back({Clock::now() + options_.acquire_timeout, std::move(callback)});
        lock.unlock();
        wake_.notify_all();
        return;
      }
      writer_out_ = true;
    }
    // From here on this acquire owns the turn, and the wrapper gives it back on failure or when
    // its lease is released.
    callback = writer(std::move(callback));
  }
  std::shared_ptr<Connection> connection;
  {
    std::unique_lock lock(mutex_);
    // Checked again because the lock was dropped between the two sections.
    if (closed_) {
      lock.unlock();
      callback(Error{std::string(kClosedPool)});
      return;
    }
    const auto now = Clock::now();
    // An idle connection is taken only while no waiter is queued, so a new caller cannot overtake
    // queued ones; the most recently released connection is tried first.
    while (!idle_.empty() && waiters_.empty()) {
      auto candidate = std::move(idle_.back());
      idle_.pop_back();
      if (expired(*candidate, now) || now - candidate->idle_since >= options_.idle_timeout) {
        retire(std::move(candidate));
        continue;
      }
      connection = std::move(candidate);
      break;
    }
    if (!connection) {
      // The slot is reserved before opening, so with max_connections 4 and size_ 3, this caller
      // opens the fourth and the next one queues.
      if (waiters_.empty() && size_ < options_.max_connections) {
        ++size_;
      } else {
        waiters_.push_back({now + options_.acquire_timeout, std::move(callback)});
        lock.unlock();
        wake_.notify_all();
        // A free slot may still exist here, for example with waiters already queued and size_
        // below the limit; serve_waiters then opens for the front waiter.
        serve_waiters();
        return;
      }
    }
  }
  // Shuts down the connections retired by the loop above.
  serve_waiters();  // shuts down what was retired above
  if (connection) {
    hand_out(std::move(connection), std::move(callback));
  } else {
    open_for(std::move(callback));
  }
}

// The callback of the Write acquire holding the turn: its lease passes the turn on when given
// back, and a failure passes it on at once.
Pool::AcquireCallback Pool::writer(AcquireCallback callback) {
  return [self = shared_from_this(), callback = std::move(callback)](Result<Lease> lease) {
    if (!lease) {
      self->writer_done();
      callback(std::move(lease));
      return;
    }
    // Marks the lease so that its release calls writer_done.
    lease.value().writes_ = true;
    callback(std::move(lease));
  };
}

// With no queued writer the turn is cleared; otherwise it stays taken and passes straight to the
// oldest queued writer.
void Pool::writer_done() {
  AcquireCallback next;
  {
    std::lock_guard lock(mutex_);
    if (writers_.empty()) {
      writer_out_ = false;
      return;
    }
    next = std::move(writers_.front().callback);
    writers_.pop_front();
  }
  // The next writer re-enters acquire without Use::Write, with its callback already wrapped,
  // because a Write acquire would find the turn taken and queue it again.
  acquire(writer(std::move(next)));
}

void Pool::hand_out(std::shared_ptr<Connection> connection, AcquireCallback callback) {
  auto self = shared_from_this();
  Connection* raw = connection.get();
  // The check and the callback run on the connection's worker thread, the only thread that touches
  // its Session.
  raw->post([self, connection = std::move(connection),
             callback = std::move(callback)](Session& session) mutable {
    // The test before hand-out: a connection whose handle is gone is replaced.
    if (!session.is_open()) {
      {
        std::lock_guard lock(self->mutex_);
        self->retire(std::move(connection));
      }
      self->serve_waiters();
      // The caller then tries again and may get another idle connection or a freshly opened one.
      self->acquire(std::move(callback));
      return;
    }
    callback(Lease(self, std::move(connection), session));
  });
}

// The caller has already counted this connection in size_.
void Pool::open_for(AcquireCallback callback) {
  std::shared_ptr<Connection> connection;
  try {
    connection = std::make_shared<Connection>(*threads_);
  } catch (const std::exception& e) {
    // No worker will ever call connection_gone for this connection, so the reserved slot is given
    // back here.
    connection_gone();
    callback(Error{std::string("could not start a connection worker: ") + e.what()});
    return;
  }
  auto self = shared_from_this();
  Connection* raw = connection.get();
  raw->post([self, connection = std::move(connection),
             callback = std::move(callback)](Session& session) mutable {
    auto opened = session.open(self->path_);
    if (!opened) {
      {
        std::lock_guard lock(self->mutex_);
        self->retire(std::move(connection));
      }
      self->serve_waiters();
      callback(Error{opened.error()});
      return;
    }
    bool closed = false;
    {
      std::lock_guard lock(self->mutex_);
      connection->created_at = Clock::now();
      // The pool closed while the session was opening: the connection is retired at once and the
      // caller is told the pool is closed.
      if (self->closed_) {
        closed = true;
        self->retire(std::move(connection));
      }
    }
    if (closed) {
      self->serve_waiters();
      callback(Error{std::string(kClosedPool)});
      return;
    }
    callback(Lease(self, std::move(connection), session));
  });
}

void Pool::release(std::shared_ptr<Connection> connection) {
  if (!connection) return;
  std::optional<Waiter> next;
  {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    // A connection past its lifetime or returned to a closed pool is shut down rather than reused.
    if (closed_ || expired(*connection, now)) {
      retire(std::move(connection));
    } else if (!waiters_.empty()) {
      // The oldest waiter receives the connection directly, without it passing through idle_.
      next = std::move(waiters_.front());
      waiters_.pop_front();
    } else {
      connection->idle_since = now;
      idle_.push_back(std::move(connection));
    }
  }
  if (next) {
    // The waiter's deadline no longer matters once it has a connection.
    hand_out(std::move(connection), std::move(next->callback));
  } else {
    // maintain recomputes its wake-up time because a new idle deadline now exists.
    wake_.notify_all();  // a new idle deadline
    serve_waiters();
  }
}

// Shuts down retired connections and, where that leaves room, opens connections for waiters.
void Pool::serve_waiters() {
  std::vector<std::shared_ptr<Connection>> retiring;
  std::vector<AcquireCallback> to_open;
  {
    std::lock_guard lock(mutex_);
    // The retired connections are taken under the lock and shut down after it is released.
    retiring.swap(to_retire_);
    // Slots of retiring connections are reused only once they have closed (connection_gone).
    while (!closed_ && !waiters_.empty() && size_ < options_.max_connections) {
      ++size_;
      to_open.push_back(std::move(waiters_.front().callback));
      waiters_.pop_front();
    }
  }
  auto self = shared_from_this();
  for (auto& connection : retiring) {
    // The shutdown callback runs on the connection's worker as it ends, and connection_gone then
    // frees the slot.
    connection->shutdown([self] { self->connection_gone(); });
  }
  for (auto& callback : to_open) open_for(std::move(callback));
}

void Pool::connection_gone() {
  std::vector<std::function<void()>> callbacks;
  {
    std::lock_guard lock(mutex_);
    --size_;
    // The close callbacks fire only once the last connection has ended.
    if (closed_ && size_ == 0) callbacks.swap(on_closed_);
  }
  wake_.notify_all();
  for (auto& callback : callbacks) {
    if (callback) callback();
  }
  // The freed slot may now let a queued waiter open a connection.
  serve_waiters();
}

void Pool::close(std::function<void()> closed) {
  std::deque<Waiter> refused;
  std::function<void()> closed_now;  // when no connection is out, there is nothing to wait for
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // All waiters and queued writers are refused; connections already out remain counted in size_
    // until they come back and end.
    refused.swap(waiters_);
    for (auto& waiter : writers_) refused.push_back(std::move(waiter));
    writers_.clear();
    for (auto& connection : idle_) retire(std::move(connection));
    idle_.clear();
    if (size_ == 0) {
      closed_now = std::move(closed);
    } else {
      on_closed_.push_back(std::move(closed));
    }
  }
  wake_.notify_all();
  // Callbacks run outside the lock because they may call back into the pool.
  for (auto& waiter : refused) waiter.callback(Error{std::string(kClosedPool)});
  // Shuts down the idle connections retired above; each one's connection_gone brings size_ toward
  // zero.
  serve_waiters();
  if (closed_now) closed_now();
}

bool Pool::is_closed() {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::size_t Pool::size() {
  std::lock_guard lock(mutex_);
  return size_;
}

// Times out waiters and closes connections left idle too long or open too long.
void Pool::maintain() {
  std::unique_lock lock(mutex_);
  // The loop ends only after close with every connection gone, releasing the thread's reference to
  // the pool.
  while (!(closed_ && size_ == 0)) {
    const auto now = Clock::now();
    std::vector<AcquireCallback> timed_out;
    for (auto* queue : {&waiters_, &writers_}) {
      // Every waiter gets now plus the same acquire_timeout, so deadlines rise along each queue
      // and only the front needs checking.
      while (!queue->empty() && queue->front().deadline <= now) {
        timed_out.push_back(std::move(queue->front().callback));
        queue->pop_front();
      }
    }
    bool retired = false;
    for (auto it = idle_.begin(); it != idle_.end();) {
      if (expired(**it, now) || now - (*it)->idle_since >= options_.idle_timeout) {
        retire(std::move(*it));
        it = idle_.erase(it);
        retired = true;
      } else {
        ++it;
      }
    }
    if (!timed_out.empty() || retired) {
      // Callbacks and shutdowns run outside the lock; the loop then starts over with fresh times.
      lock.unlock();
      for (auto& callback : timed_out) callback(Error{std::string(kPoolTimedOut)});
      serve_waiters();
      lock.lock();
      continue;
    }
    // Wakes at the earliest deadline; with idle_since 10 s, idle_timeout 30 s, created_at 0 and
    // max_lifetime 60 s, the wake-up falls at 40 s.
    auto next = Clock::time_point::max();
    if (!waiters_.empty()) next = waiters_.front().deadline;
    if (!writers_.empty()) next = std::min(next, writers_.front().deadline);
    for (const auto& connection : idle_) {
      next = std::min({next, connection->idle_since + options_.idle_timeout,
                       connection->created_at + options_.max_lifetime});
    }
    if (next == Clock::time_point::max()) {
      // With nothing to time, the thread sleeps until an acquire, release, close or
      // connection_gone notifies wake_.
      wake_.wait(lock);
    } else {
      wake_.wait_until(lock, next);
    }
  }
}

}  // namespace tessarin::storage
