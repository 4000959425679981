// A mutex that spins a little before it sleeps (glibc's adaptive kind),
// with a patient lock for the one thread every other waits on: the threads
// that share it hold it for a couple of microseconds at a time, and going
// to sleep behind one of them costs that thread a wake-up many times as
// long.
//
// Contract:
//   - lock, unlock and try_lock as std::mutex's, so it goes with
//     std::lock_guard, std::unique_lock and std::condition_variable_any.
//     Not recursive; unlocking it from a thread that does not hold it is
//     undefined, as with std::mutex.
//   - lockPatiently takes the lock like lock, after looking for it a
//     thousand times without sleeping, with a spin pause between looks.
//
// Failure: none reported: glibc neither fails to make a mutex of this kind
// nor checks an adaptive mutex's use; a mutex destroyed while held is
// undefined, as with std::mutex.
//
// Thread safety: any thread may take it; it may not be copied or moved.
#pragma once

#include <pthread.h>

namespace gleaner {

class AdaptiveMutex {
 public:
  AdaptiveMutex();
  ~AdaptiveMutex();
  AdaptiveMutex(const AdaptiveMutex&) = delete;
  AdaptiveMutex& operator=(const AdaptiveMutex&) = delete;

  void lock() { pthread_mutex_lock(&mutex_); }
  void unlock() { pthread_mutex_unlock(&mutex_); }
  bool try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }
  void lockPatiently();

 private:
  pthread_mutex_t mutex_;
};

}  // namespace gleaner
