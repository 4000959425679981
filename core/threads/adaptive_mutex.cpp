/*
 * Builds the adaptive mutex and adds a lock that spins for a bounded time.
 */
#include "core/threads/adaptive_mutex.h"

#include "core/threads/spin_pause.h"

namespace gleaner {
namespace {

constexpr int kPatientLooks = 1000;

}  // namespace

AdaptiveMutex::AdaptiveMutex() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ADAPTIVE_NP);
  pthread_mutex_init(&mutex_, &attr);
  pthread_mutexattr_destroy(&attr);
}

AdaptiveMutex::~AdaptiveMutex() { pthread_mutex_destroy(&mutex_); }

void AdaptiveMutex::lockPatiently() {
  for (int look = 0; look < kPatientLooks; ++look) {
    if (try_lock()) return;
    SpinPause();
  }
  // After 1000 failed tries this blocks, so the call returns only with the mutex held.
  lock();
}

}  // namespace gleaner
