/*
 * Wraps the raw futex system call, which glibc gives no function for; waits and wakes differ only
 * in operation, value and timeout.
 */
#include "core/threads/futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace gleaner {
namespace {

long Futex(std::atomic<uint32_t>& word, int operation, uint32_t value, const timespec* timeout) {
  // The kernel reads the word as a plain 32-bit integer, so the atomic may add no bytes.
  static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
  return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), operation, value, timeout, nullptr, 0);
}

}  // namespace

void FutexWait(std::atomic<uint32_t>& word, uint32_t expected) {
  Futex(word, FUTEX_WAIT_PRIVATE, expected, nullptr);
}

void FutexWaitFor(std::atomic<uint32_t>& word, uint32_t expected, std::chrono::nanoseconds timeout) {
  const int64_t nanoseconds = std::max<int64_t>(0, timeout.count());
  // The kernel refuses a tv_nsec of 1000000000 or more: 1500000000 ns becomes 1 s and 500000000
  // ns.
  const timespec slice{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
  Futex(word, FUTEX_WAIT_PRIVATE, expected, &slice);
}

void FutexWake(std::atomic<uint32_t>& word, int count) {
  Futex(word, FUTEX_WAKE_PRIVATE, static_cast<uint32_t>(count), nullptr);
}

}  // namespace gleaner
