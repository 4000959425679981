// A word one thread sleeps on until another sets it, for a pool whose idle
// threads each wait for a wake-up of their own: a condition variable takes
// a lock of its own at every wait and wake, on which threads going idle and
// waking by turns queue up, where a word costs its sleeper and its waker
// one system call each and nothing else.
//
// Contract:
//   - The sleeper Arms its word, then Sleeps: Sleep returns once the word
//     is Set, at once when it already is.
//   - The waker Sets the word, then Wakes the sleeper. Set and Arm are
//     meant to be made under one lock of the caller's, which decides who
//     sleeps and who is woken; Wake is best made after that lock is let go,
//     as it is a system call.
//   - Set releases and Sleep's return acquires: what the waker wrote before
//     Set is seen by the sleeper after Sleep.
//   - One sleeper per word at a time. Each sleeper has a cache line of its
//     own, so that wakes of one do not slow its neighbours in an array.
//
// Failure: none; a wake-up that finds the word unset sleeps again.
#pragma once

#include <atomic>
#include <cstdint>

namespace gleaner {

class alignas(64) Sleeper {
 public:
  void Arm() { word_.store(0, std::memory_order_relaxed); }
  void Set() { word_.store(1, std::memory_order_release); }
  void Sleep();
  void Wake();

 private:
  std::atomic<uint32_t> word_{0};
};

}  // namespace gleaner
