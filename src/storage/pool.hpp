#pragma once
// A pool of connections to one database file, handed out without blocking the caller: the
// callback of an acquire runs on the worker thread of the connection it receives.
// Writes take turns in the pool: SQLite lets one writer at a time, and a writer waiting in its busy
// loop would hold a connection (and its thread and page cache) only to sleep and poll.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "bridge/result.hpp"
#include "storage/connection.hpp"

namespace tessarin::storage {

struct PoolOptions {
  std::size_t max_connections = 10;
  std::chrono::milliseconds acquire_timeout = std::chrono::seconds(30);
  std::chrono::milliseconds idle_timeout = std::chrono::minutes(10);
  std::chrono::milliseconds max_lifetime = std::chrono::minutes(30);
};

class Pool : public std::enable_shared_from_this<Pool> {
 public:
  // A connection on loan; gives it back when destroyed. Use it on the thread the callback ran on.
  class Lease {
   public:
    Lease(std::shared_ptr<Pool> pool, std::shared_ptr<Connection> connection, Session& session)
        : pool_(std::move(pool)), connection_(std::move(connection)), session_(&session) {}
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    // Giving a connection back fails only when memory runs out; ending the program is then right.
    // NOLINTNEXTLINE(bugprone-exception-escape)
    ~Lease() { release(); }

    Session& session() { return *session_; }
    void release();

   private:
    friend class Pool;
    std::shared_ptr<Pool> pool_;
    std::shared_ptr<Connection> connection_;
    Session* session_;
    bool writes_ = false;  // holds the writers' turn, passed on at release
  };
  enum class Use { Read, Write };
  using AcquireCallback = std::function<void(Result<Lease>)>;

  // `first` is an already opened connection; it becomes the pool's first idle connection.
  static std::shared_ptr<Pool> create(std::filesystem::path path, PoolOptions options,
                                      std::shared_ptr<ThreadGroup> threads,
                                      std::shared_ptr<Connection> first);
  ~Pool();

  // Never blocks: waiters are served in arrival order or time out. A Write lease is out alone
  // among Write leases; the others wait for it without a connection.
  void acquire(AcquireCallback callback, Use use = Use::Read);
  // Refuses new acquires and fails the waiting ones; `closed` runs once every connection, in use
  // ones included once given back, has been closed.
  void close(std::function<void()> closed = nullptr);
  bool is_closed();
  std::size_t size();

 private:
  struct Waiter {
    std::chrono::steady_clock::time_point deadline;
    AcquireCallback callback;
  };

  Pool(std::filesystem::path path, PoolOptions options, std::shared_ptr<ThreadGroup> threads);
  void release(std::shared_ptr<Connection> connection);
  AcquireCallback writer(AcquireCallback callback);
  void writer_done();
  void hand_out(std::shared_ptr<Connection> connection, AcquireCallback callback);
  void open_for(AcquireCallback callback);
  void retire(std::shared_ptr<Connection> connection);  // caller holds mutex_
  void connection_gone();
  void serve_waiters();
  void maintain();
  bool expired(const Connection& connection, std::chrono::steady_clock::time_point now) const;

  const std::filesystem::path path_;
  const PoolOptions options_;
  const std::shared_ptr<ThreadGroup> threads_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool closed_ = false;
  std::size_t size_ = 0;                           // connections opening, open, or closing
  std::vector<std::shared_ptr<Connection>> idle_;  // most recently returned last
  std::deque<Waiter> waiters_;
  bool writer_out_ = false;     // a Write acquire holds the turn, its lease out or coming
  std::deque<Waiter> writers_;  // Write acquires waiting for the turn, no connection yet
  std::vector<std::function<void()>> on_closed_;
  std::vector<std::shared_ptr<Connection>> to_retire_;  // shut down outside the lock
};

}  // namespace tessarin::storage
