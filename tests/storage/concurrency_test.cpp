// Many calls at once in one process, and two processes on one file.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>

#include "support.hpp"

// posix_spawn is given this process's environment for the writer.
extern char** environ;

namespace tessarin::storage {
namespace {

using namespace testing;

const std::string kDb = "sqlite:tessarin.db";

TEST(Concurrency, TwoLoadsAtOnceBothSucceedAndMigrateOnce) {
  TempDir tmp;
  SqlPlugin plugin(folder(tmp.path()), app_list());
  // Each load reports through its own promise. The shared_ptr keeps the promise alive inside the
  // callback.
  auto first = std::make_shared<std::promise<Result<Json>>>();
  auto second = std::make_shared<std::promise<Result<Json>>>();
  // Both loads are issued before either answer is awaited, so they run at the same time.
  plugin.call("load", {{"db", kDb}}, [first](Result<Json> r) { first->set_value(std::move(r)); });
  plugin.call("load", {{"db", kDb}}, [second](Result<Json> r) { second->set_value(std::move(r)); });
  EXPECT_EQ(ok(first->get_future().get()), kDb);
  EXPECT_EQ(ok(second->get_future().get()), kDb);
  // The migrations table holds one row per app migration, not two, although two loads raced.
  EXPECT_EQ(DirectDb(tmp.path() / "tessarin.db").text("SELECT count(*) FROM _schema_migrations"),
            std::to_string(app_migrations().size()));
  EXPECT_EQ(
      ok(call(plugin, "select", {{"db", kDb}, {"query", "SELECT count(*) AS n FROM settings"}})),
      Json::parse(R"([{"n":8}])"));
}

TEST(Concurrency, TwoHundredExecutesFromManyThreadsAllLand) {
  TempDir tmp;
  SqlPlugin plugin(folder(tmp.path()), app_list());
  ok(call(plugin, "load", {{"db", kDb}}));
  // 8 threads × 25 calls = 200 inserts.
  constexpr int kThreads = 8, kPerThread = 25;
  std::atomic<int> answered{0}, failed{0};
  auto all = std::make_shared<std::promise<void>>();
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Each call inserts a unique uid, "t-i", bound to $1, and then selects in the same query.
        plugin.call(
            "execute",
            {{"db", kDb},
             {"query", "INSERT INTO projects (uid, name) VALUES ($1, 'p'); SELECT * FROM projects"},
             {"values", {std::to_string(t) + "-" + std::to_string(i)}}},
            [&, all](const Result<Json>& result) {
              if (!result) {
                ++failed;
                ADD_FAILURE() << result.error();
              }
              // Answers may arrive on other threads, so both counters are atomic. The callback
              // that brings the count to 200 fulfils the promise.
              if (++answered == kThreads * kPerThread) all->set_value();
            });
      }
    });
  }
  // Joining shows only that every call was issued. The answers are awaited through the promise for
  // up to 60 seconds.
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(all->get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(
      ok(call(plugin, "select", {{"db", kDb}, {"query", "SELECT count(*) AS n FROM projects"}})),
      Json::parse(R"([{"n":200}])"));
}

pid_t start_writer(const std::filesystem::path& dir, int rows, const std::string& tag) {
  // The writer gets the folder, its row count and a tag as arguments.
  std::vector<std::string> words = {STORAGE_WRITER, dir.string(), std::to_string(rows), tag};
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // The argv pointers point into words, which stays alive until posix_spawn returns. The list ends
  // with a null pointer.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // If the spawn fails, the failure is recorded and pid stays 0.
  EXPECT_EQ(posix_spawn(&pid, STORAGE_WRITER, nullptr, nullptr, argv.data(), environ), 0);
  return pid;
}

TEST(Concurrency, TwoProcessesOnOneFreshFileLoseNoWrite) {
  TempDir tmp;
  constexpr int kRows = 300;
  // Both writers start on a folder that has no database yet, so both may try to create and migrate
  // it.
  const pid_t a = start_writer(tmp.path(), kRows, "a");
  const pid_t b = start_writer(tmp.path(), kRows, "b");
  for (pid_t pid : {a, b}) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "writer failed, status " << status;
  }
  DirectDb file(tmp.path() / "tessarin.db");
  // 2 × 300 = 600 rows: no write from either process was lost.
  EXPECT_EQ(file.text("SELECT count(*) FROM projects"), std::to_string(2 * kRows));
  EXPECT_EQ(file.text("SELECT count(*) FROM _schema_migrations"),
            std::to_string(app_migrations().size()));
}

}  // namespace
}  // namespace tessarin::storage
