// Running out of memory while a call starts on the transfer thread: the call is answered with
// the error and the service goes on. A process of its own, because it replaces the global
// allocator to make large allocations fail on the transfer thread while the test asks it to.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "http/http_service.hpp"
#include "support/call.hpp"
#include "support/raw_server.hpp"

namespace {

std::atomic<bool> refusing{false};
std::atomic<std::size_t> refused_from{0};
pthread_t spared_thread;  // the test's own thread keeps allocating as usual

void* allocate(std::size_t size) {
  if (refusing.load() && size >= refused_from.load() &&
      !pthread_equal(pthread_self(), spared_thread)) {
    return nullptr;
  }
  return std::malloc(size ? size : 1);
}

// Out of line, so that the compiler does not pair an inlined free with the new it sees.
[[gnu::noinline]] void release(void* p) {
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}

namespace tessarin::http {
namespace {

using testing::args;
using testing::call;
using testing::Connection;
using testing::RawServer;
using testing::ReceivedRequest;
using testing::response;

TEST(OutOfMemory, ACallThatCannotStartIsAnsweredWithTheErrorAndTheServiceGoesOn) {
  RawServer server([](const ReceivedRequest&, Connection& c) { c.send(response(200, {}, "up")); });
  HttpService service{HttpOptions{}};
  // The address is read into its parts when the call starts: a long one needs a large block.
  constexpr std::size_t kLong = std::size_t{8} << 20;
  const std::string long_url = server.url("/" + std::string(kLong, 'a'));

  spared_thread = pthread_self();
  refused_from = kLong;
  refusing = true;
  Result<Json> failed = call(service, args("GET", long_url));
  refusing = false;
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "the request failed unexpectedly: std::bad_alloc");

  Result<Json> next = call(service, args("GET", server.url("/after")));
  ASSERT_TRUE(next.ok()) << next.error();
  EXPECT_EQ(next.value()["status"], 200);
  EXPECT_EQ(next.value()["body"], "up");
}

}  // namespace
}  // namespace tessarin::http
