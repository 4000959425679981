/*
 * Waits in a loop, since FutexWait may return with the word still 0.
 */
#include "core/threads/sleeper.h"

#include "core/threads/futex.h"

namespace gleaner {

void Sleeper::Sleep() {
  while (word_.load(std::memory_order_acquire) == 0) FutexWait(word_, 0);
}

void Sleeper::Wake() { FutexWake(word_, 1); }

}  // namespace gleaner
