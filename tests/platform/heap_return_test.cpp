/*
 * Tests HeapReturn, which is told through settled() that work has calmed down and then gives free
 * heap memory back to the system. Each return is counted in returns(), and the tests poll that
 * count because a return happens after settled() has already come back. The first test measures
 * resident memory before and after a return. It is skipped under a sanitizer, whose allocator does
 * not use the glibc heap. The second test checks that a one-hour wait delays only later returns,
 * and that destroying the object with a return still waiting ends quickly.
 */
#include "platform/common/heap_return.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace tessarin::platform {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// The second field of /proc/self/statm counts resident pages, so it is multiplied by the page size
// to get bytes.
long resident_bytes() {
  long size = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

TEST(HeapReturn, GivesBackWhatABurstFreedBelowABlockStillInUse) {
  if (kOwnAllocator) GTEST_SKIP() << "a sanitizer's allocator keeps its own heap";
  // A zero wait lets the return start as soon as settled() is called.
  HeapReturn heap(std::chrono::milliseconds(0));
  // Blocks under the size that glibc maps on its own, with the last one kept: the heap's top
  // cannot shrink, so the free pages below it stay resident until they are given back.
  constexpr std::size_t kBlock = std::size_t{64} * 1024;
  constexpr int kBlocks = 400;
  std::vector<void*> blocks;
  for (int i = 0; i < kBlocks; ++i) {
    blocks.push_back(std::malloc(kBlock));
    std::memset(blocks.back(), 1, kBlock);
  }
  // All blocks but the last are freed. The last one stays above them, so the free space sits below
  // a block still in use.
  for (int i = 0; i + 1 < kBlocks; ++i) std::free(blocks[i]);
  long freed = resident_bytes();

  heap.settled();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (heap.returns() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(heap.returns(), 1u);
  // At least half the freed blocks must have left resident memory: 200 × 64 KiB, 12.5 MiB.
  EXPECT_LT(resident_bytes(), freed - long{kBlocks / 2} * long{kBlock});
  std::free(blocks.back());
}

TEST(HeapReturn, AReturnThatWaitsForItsTurnDoesNotHoldUpShutdown) {
  auto started = std::chrono::steady_clock::now();
  {
    HeapReturn heap(std::chrono::hours(1));
    // The second call comes while the first return may still be pending. The check below expects a
    // count of exactly one.
    heap.settled();
    heap.settled();
    auto deadline = started + std::chrono::seconds(20);
    while (heap.returns() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(heap.returns(), 1u) << "the first return does not wait";
    // This call falls inside the one-hour wait. The destructor at the closing brace must not sit
    // out that wait, as the one-minute check shows.
    heap.settled();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::minutes(1));
}

}  // namespace
}  // namespace tessarin::platform
