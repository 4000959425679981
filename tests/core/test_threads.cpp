// The searching threads' waiting primitives: a futex wait sleeps only while
// its word holds the value named and ends on a wake-up or its time-out; a
// sleeper's word loses no wake-up and hands the sleeper what its waker
// wrote; the adaptive mutex excludes however it is taken.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/threads/adaptive_mutex.h"
#include "core/threads/futex.h"
#include "core/threads/sleeper.h"

using namespace gleaner;

namespace {

// A wait that does not end as it should hangs the test instead of failing it.
TEST(Futex, AWaitEndsAtOnceOnAnotherValueOnItsTimeOutAndOnAWake) {
  std::atomic<uint32_t> word{1};
  FutexWait(word, 0);
  FutexWaitFor(word, 1, std::chrono::milliseconds(1));  // no one wakes it
  FutexWaitFor(word, 1, std::chrono::nanoseconds(-1));  // nothing left to wait
  EXPECT_EQ(word.load(), 1u);

  std::atomic<bool> started{false};
  std::thread sleeper([&] {
    started = true;
    while (word.load() == 1) FutexWait(word, 1);
  });
  while (!started.load()) std::this_thread::yield();
  word.store(2);
  FutexWake(word, 1);
  sleeper.join();
}

// Two threads hand a plain counter back and forth, each sleeping on a word
// of its own until the other sets it: a lost wake-up hangs, and a Set that
// released nothing shows as a race on the counter under ThreadSanitizer.
TEST(Sleeper, EveryWakeReachesItsSleeperWithWhatTheWakerWroteBefore) {
  constexpr int kRounds = 2000;
  Sleeper words[2];
  int64_t counter = 0;
  words[0].Set();
  const auto player = [&](int self) {
    const int other = 1 - self;
    for (int round = 0; round < kRounds; ++round) {
      words[self].Sleep();
      ++counter;
      words[self].Arm();
      words[other].Set();
      words[other].Wake();
    }
  };
  std::thread second(player, 1);
  player(0);
  second.join();
  EXPECT_EQ(counter, 2 * kRounds);
}

TEST(AdaptiveMutex, ExcludesWhetherTakenPlainlyPatientlyOrByTrying) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 20000;
  AdaptiveMutex mutex;
  int64_t counter = 0;
  std::vector<std::thread> threads;
  for (int index = 0; index < kThreads; ++index) {
    threads.emplace_back([&, index] {
      for (int round = 0; round < kRounds; ++round) {
        switch (index % 3) {
          case 0: mutex.lock(); break;
          case 1: mutex.lockPatiently(); break;
          default: while (!mutex.try_lock()) std::this_thread::yield();
        }
        ++counter;
        mutex.unlock();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, int64_t{kThreads} * kRounds);

  mutex.lock();
  bool taken = true;
  std::thread([&] { taken = mutex.try_lock(); }).join();
  mutex.unlock();
  EXPECT_FALSE(taken);
  ASSERT_TRUE(mutex.try_lock());
  mutex.unlock();
}

}  // namespace
