// Many calls at once, calls that never end, and stopping the service with calls in flight.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include "http/http_service.hpp"
#include "support/call.hpp"
#include "support/raw_server.hpp"

namespace tessarin::http {
namespace {

using namespace std::chrono_literals;
using testing::args;
using testing::Connection;
using testing::RawServer;
using testing::ReceivedRequest;
using testing::response;

// Collects completions from any thread.
class Outcomes {
 public:
  Completion completion() {
    return [this](Result<Json> result) {
      std::lock_guard lock(mutex_);
      results_.push_back(std::move(result));
      changed_.notify_all();
    };
  }
  bool wait_for(std::size_t count, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return results_.size() >= count; });
  }
  std::vector<Result<Json>> results() {
    std::lock_guard lock(mutex_);
    return results_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Result<Json>> results_;
};

std::size_t thread_count() {
  auto tasks = std::filesystem::directory_iterator("/proc/self/task");
  return static_cast<std::size_t>(std::distance(tasks, std::filesystem::directory_iterator()));
}

TEST(ManyCalls, AThousandSimultaneousCallsAllCompleteEachOnItsOwnConnection) {
  RawServer server([](const ReceivedRequest& request, Connection& c) {
    c.send(response(200, {}, request.target));
  });
  HttpService service{HttpOptions{}};
  Outcomes outcomes;
  constexpr std::size_t kCalls = 1000;
  for (std::size_t i = 0; i < kCalls; ++i) {
    service.make_http_request(args("GET", server.url("/n/" + std::to_string(i))),
                              outcomes.completion());
  }
  ASSERT_TRUE(outcomes.wait_for(kCalls, 240s));
  std::set<std::string> bodies;
  for (const auto& result : outcomes.results()) {
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value()["status"], 200);
    bodies.insert(result.value()["body"].get<std::string>());
  }
  EXPECT_EQ(bodies.size(), kCalls) << "every call got its own answer";
  EXPECT_EQ(server.connections(), kCalls) << "no connection is reused";
}

TEST(ManyCalls, CallsToAServerThatNeverAnswersStayPendingWithoutHoldingThreads) {
  RawServer server([](const ReceivedRequest& request, Connection& c) {
    if (request.target == "/hang") c.hold();
    c.send(response(200, {}, "warm"));
  });
  auto service = std::make_unique<HttpService>(HttpOptions{});
  // One finished call first: the libraries start their own few helper threads once per process.
  ASSERT_TRUE(testing::call(*service, args("GET", server.url("/warm-up"))).ok());
  ASSERT_TRUE(server.wait_for_finished(1, 10s));
  ASSERT_TRUE(server.join_finished(10s)) << "the server's thread for that call is gone";
  Outcomes outcomes;
  std::size_t threads_before = thread_count();
  constexpr std::size_t kCalls = 40;
  for (std::size_t i = 0; i < kCalls; ++i) {
    service->make_http_request(args("GET", server.url("/hang")), outcomes.completion());
  }
  // make_http_request returned for every call while none of them can have an answer.
  ASSERT_TRUE(server.wait_for_requests(kCalls + 1, 10s));
  ASSERT_EQ(server.requests().size(), kCalls + 1);
  EXPECT_TRUE(outcomes.results().empty());
  // The only new threads are the test server's own, one per connection it holds open.
  EXPECT_EQ(thread_count(), threads_before + kCalls);
  EXPECT_EQ(server.connections(), kCalls + 1);

  // Stopping the service ends every pending call exactly once.
  service.reset();
  auto results = outcomes.results();
  ASSERT_EQ(results.size(), kCalls);
  for (const auto& result : results) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "error sending request for url (" + server.url("/hang") + ")");
  }
}

TEST(ManyCalls, CompletionsThatCallAgainWhileTheServiceStopsAreRefusedNotLost) {
  RawServer server([](const ReceivedRequest&, Connection& c) { c.hold(); });
  auto service = std::make_unique<HttpService>(HttpOptions{});
  Outcomes first, second;
  constexpr std::size_t kCalls = 5;
  HttpService* live = service.get();
  for (std::size_t i = 0; i < kCalls; ++i) {
    Completion record = first.completion();
    live->make_http_request(
        args("GET", server.url("/hang")), [live, record, &second, &server](Result<Json> result) {
          record(std::move(result));
          live->make_http_request(args("GET", server.url("/again")), second.completion());
        });
  }
  ASSERT_TRUE(server.wait_for_requests(kCalls, 10s));
  service.reset();
  ASSERT_EQ(first.results().size(), kCalls);
  ASSERT_EQ(second.results().size(), kCalls);
  for (const auto& result : second.results()) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "the HTTP client has shut down");
  }
}

}  // namespace
}  // namespace tessarin::http
