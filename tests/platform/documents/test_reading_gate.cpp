// The documents read at once follow the memory there is, not the CPUs: a
// gate lets as many readings in as the room holds and the rest wait.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "platform/documents/reading_gate.h"

namespace gleaner {
namespace {

TEST(ReadingGate, TheRoomSetsHowManyDocumentsAreReadAtOnce) {
  struct Case {
    std::optional<uint64_t> room;
    unsigned readings;
  };
  const Case cases[] = {
      {std::nullopt, 0},  // unknown: no bound
      {0, 1},
      {kReadingBytes - 1, 1},
      {3 * kReadingBytes + 5, 3},
      {uint64_t{64} << 30, 1024},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadingsAtOnce(c.room), c.readings);
}

TEST(ReadingGate, NoMoreThanItsCountAreInsideAtOnce) {
  for (unsigned count : {1u, 3u}) {
    SCOPED_TRACE(count);
    ReadingGate gate(count);
    constexpr int kThreads = 8;
    std::atomic<unsigned> inside{0}, most{0};
    std::latch ready(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        ready.arrive_and_wait();
        for (int round = 0; round < 200; ++round) {
          ReadingGate::Pass pass(gate);
          const unsigned now = ++inside;
          for (unsigned seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
          }
          std::this_thread::yield();
          --inside;
        }
      });
    for (std::thread& thread : threads) thread.join();
    EXPECT_LE(most.load(), count);
    EXPECT_GE(most.load(), 1u);
  }
}

}  // namespace
}  // namespace gleaner
