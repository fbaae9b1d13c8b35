// The connection pool's limits: size, waiting order, timeouts, idle and lifetime ends, closing.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include "storage/pool.hpp"
#include "storage/sqlite_error.hpp"
#include "support.hpp"

namespace tessarin::storage {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// Each test builds its pool in a fresh temporary file and a shared thread group; TearDown closes
// the pool and then joins the threads.
class PoolTest : public ::testing::Test {
 protected:
  // Creates the file empty, opens one Connection on it, and waits for that open to succeed before
  // giving it to Pool::create, so a new pool starts with one connection.
  std::shared_ptr<Pool> make(PoolOptions options) {
    {
      sqlite3* db = nullptr;
      sqlite3_open(file().c_str(), &db);
      sqlite3_close(db);
    }
    auto first = std::make_shared<Connection>(*threads_);
    auto opened = std::make_shared<std::promise<bool>>();
    // The open runs on the connection's worker, and the promise reports whether it succeeded to
    // this thread, which blocks until it does.
    first->post(
        [opened, path = file()](Session& session) { opened->set_value(session.open(path).ok()); });
    EXPECT_TRUE(opened->get_future().get());
    // Stored in pool_ so that TearDown closes it even if the test fails early.
    pool_ = Pool::create(file(), options, threads_, std::move(first));
    return pool_;
  }
  std::filesystem::path file() const { return tmp_.path() / "pool.db"; }

  // Connections leave the count once their worker has closed them, a moment after the fact.
  std::size_t settled_size(std::size_t expected) {
    // Polls up to 250 times, 20 ms apart (about 5 seconds), and returns the size it last saw, so a
    // size that never settles shows up in the failure.
    for (int i = 0; i < 250 && pool_->size() != expected; ++i) std::this_thread::sleep_for(20ms);
    return pool_->size();
  }

  // Acquires and hands the lease (or the failure text) to the test thread.
  std::future<Result<Pool::Lease>> acquire(Pool::Use use = Pool::Use::Read) {
    // The promise lives in a shared_ptr that the callback copies, so it stays alive whichever
    // thread runs the callback.
    auto promise = std::make_shared<std::promise<Result<Pool::Lease>>>();
    auto future = promise->get_future();
    pool_->acquire([promise](Result<Pool::Lease> lease) { promise->set_value(std::move(lease)); },
                   use);
    return future;
  }

  void TearDown() override {
    if (pool_) {
      auto closed = std::make_shared<std::promise<void>>();
      pool_->close([closed] { closed->set_value(); });
      closed->get_future().wait();
      pool_.reset();
    }
    threads_->join_all();
  }

  TempDir tmp_;
  std::shared_ptr<ThreadGroup> threads_ = std::make_shared<ThreadGroup>();
  std::shared_ptr<Pool> pool_;
};

TEST_F(PoolTest, OpensConnectionsOnDemandUpToTheMaximumThenTimesOut) {
  make({.max_connections = 3, .acquire_timeout = 300ms});
  EXPECT_EQ(pool_->size(), 1u);
  std::vector<Result<Pool::Lease>> held;
  held.reserve(3);
  // No lease is released, so each acquire needs its own connection: the first uses the connection
  // opened by make, and the next two open new ones.
  for (int i = 0; i < 3; ++i) held.push_back(acquire().get());
  for (auto& lease : held) ASSERT_TRUE(lease.ok()) << lease.error();
  EXPECT_EQ(pool_->size(), 3u);

  const auto start = std::chrono::steady_clock::now();
  // With all 3 connections held, the fourth acquire waits the full 300 ms and fails without
  // opening more.
  auto waiting = acquire().get();
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(waiting.ok());
  EXPECT_EQ(waiting.error(), kPoolTimedOut);
  EXPECT_GE(waited, 300ms);
  EXPECT_EQ(pool_->size(), 3u);
}

TEST_F(PoolTest, WaitersAreServedInArrivalOrder) {
  make({.max_connections = 1});
  auto held = acquire().get();
  ASSERT_TRUE(held.ok());
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::future<void>> done;
  for (int i = 0; i < 6; ++i) {
    auto finished = std::make_shared<std::promise<void>>();
    done.push_back(finished->get_future());
    // Each callback's lease is dropped when the callback returns, which frees the single
    // connection for the next waiter in line.
    pool_->acquire([&, i, finished](Result<Pool::Lease> lease) {
      EXPECT_TRUE(lease.ok());
      {
        std::lock_guard lock(mutex);
        order.push_back(i);
      }
      finished->set_value();  // last touch: the test may end right after
    });
  }
  held.value().release();
  for (auto& f : done) ASSERT_EQ(f.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(PoolTest, IdleAndOldConnectionsAreClosedAndReplaced) {
  make({.max_connections = 2, .idle_timeout = 150ms, .max_lifetime = 10min});
  {
    // Both leases are dropped at the end of this scope; after 150 ms unused, both connections are
    // closed, including the one make opened.
    auto a = acquire().get();
    auto b = acquire().get();
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(pool_->size(), 2u);
  }
  EXPECT_EQ(settled_size(0), 0u);
  EXPECT_TRUE(acquire().get().ok());

  TearDown();
  make({.max_connections = 1, .max_lifetime = 100ms});
  auto old = acquire().get();
  ASSERT_TRUE(old.ok());
  // Sleeping 150 ms outlasts the 100 ms lifetime while the lease is still held.
  std::this_thread::sleep_for(150ms);
  old.value().release();  // past its lifetime: closed rather than kept
  EXPECT_EQ(settled_size(0), 0u);
  EXPECT_TRUE(acquire().get().ok());
}

// A waiter is refused as soon as close begins, but the close callback waits until the held lease
// comes back.
TEST_F(PoolTest, CloseRefusesWaitersAndWaitsForConnectionsInUse) {
  make({.max_connections = 1});
  auto held = acquire().get();
  ASSERT_TRUE(held.ok());
  auto waiting = acquire();
  auto closed = std::make_shared<std::promise<void>>();
  auto closed_future = closed->get_future();
  pool_->close([closed] { closed->set_value(); });

  auto refused = waiting.get();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), kClosedPool);
  EXPECT_EQ(closed_future.wait_for(200ms), std::future_status::timeout);
  held.value().release();
  EXPECT_EQ(closed_future.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(pool_->size(), 0u);

  auto after = acquire().get();
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(after.error(), kClosedPool);
}

// Writes take one turn at a time: five queued writers wait without opening connections, so only
// the first writer's and the reader's connections count.
TEST_F(PoolTest, WritersTakeTurnsWithoutHoldingConnections) {
  make({.max_connections = 4});
  auto first = acquire(Pool::Use::Write).get();
  ASSERT_TRUE(first.ok()) << first.error();
  std::vector<std::future<Result<Pool::Lease>>> writers;
  writers.reserve(5);
  for (int i = 0; i < 5; ++i) writers.push_back(acquire(Pool::Use::Write));
  // Readers still get connections while the writers wait, and the waiting writers open none.
  auto reader = acquire().get();
  ASSERT_TRUE(reader.ok()) << reader.error();
  EXPECT_EQ(writers[0].wait_for(100ms), std::future_status::timeout);
  EXPECT_EQ(pool_->size(), 2u);

  first.value().release();
  for (auto& writer : writers) {
    ASSERT_EQ(writer.wait_for(10s), std::future_status::ready);
    auto lease = writer.get();
    ASSERT_TRUE(lease.ok()) << lease.error();
    // Each writer uses a connection that is already open, so the count stays at 2 for every turn.
    EXPECT_EQ(pool_->size(), 2u);
    lease.value().release();  // the next writer's turn
  }
}

TEST_F(PoolTest, WritersThatTimeOutOrAreRefusedPassTheTurnOn) {
  make({.max_connections = 2, .acquire_timeout = 200ms});
  {
    // Waiting for the turn.
    auto held = acquire(Pool::Use::Write).get();
    ASSERT_TRUE(held.ok());
    auto late = acquire(Pool::Use::Write).get();
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error(), kPoolTimedOut);
  }
  {
    // Holding the turn but no connection: readers have them all.
    auto a = acquire().get();
    auto b = acquire().get();
    ASSERT_TRUE(a.ok() && b.ok());
    // No writer holds the turn, but both of the 2 connections are leased to readers, so this
    // writer times out while waiting for one.
    auto starved = acquire(Pool::Use::Write).get();
    ASSERT_FALSE(starved.ok());
    EXPECT_EQ(starved.error(), kPoolTimedOut);
  }
  // Succeeds only if both failed writers above passed the turn on.
  auto holding = acquire(Pool::Use::Write).get();
  ASSERT_TRUE(holding.ok()) << holding.error();

  auto queued = acquire(Pool::Use::Write);
  // Close is called without a callback; the writer still queued is refused.
  pool_->close();
  auto refused = queued.get();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), kClosedPool);
}

TEST_F(PoolTest, AFileThatVanishedFailsNewConnectionsWithTheDatabaseText) {
  make({.max_connections = 2});
  auto held = acquire().get();
  ASSERT_TRUE(held.ok());
  // Removing the file leaves the held connection open but makes any new open fail.
  std::filesystem::remove(file());
  auto second = acquire().get();
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(),
            "error returned from database: (code: 14) unable to open database file");
  // The failed connection is not counted, so the size settles back to the one held.
  EXPECT_EQ(settled_size(1), 1u);
}

}  // namespace
}  // namespace tessarin::storage
