/*
 * Hands out job numbers from one shared counter to a small group of threads. One mutex guards the
 * counts of jobs taken, jobs ended and workers alive, and a condition variable wakes the calling
 * thread when a job or a worker ends. With one worker, or when no thread starts, the calling
 * thread runs the same loop itself.
 */
#include "core/replace/jobs_on_threads.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace gleaner {

size_t RunJobs(size_t n, int threads, const std::function<bool()>& go, const std::function<void(size_t)>& job,
               const std::function<void(size_t)>& tick) {
  std::mutex mutex;
  std::condition_variable changed;
  size_t next = 0;
  size_t ended = 0;
  size_t working = 0;
  // Takes and runs jobs until none is left or GO says no.
  const auto work = [&](bool here) {
    for (;;) {
      size_t index = 0;
      {
        const std::lock_guard lock(mutex);
        // The counter moves after GO agrees, under the same lock, so no index is taken and then
        // dropped.
        if (next >= n || !go()) break;
        index = next++;
      }
      job(index);
      size_t now = 0;
      {
        const std::lock_guard lock(mutex);
        now = ++ended;
      }
      if (here && tick) tick(now);
      changed.notify_all();
    }
  };
  const size_t workers = std::min(n, static_cast<size_t>(std::max(threads, 1)));
  if (workers <= 1) {
    work(true);
    return next;
  }
  std::vector<std::thread> group;
  for (size_t w = 0; w < workers; ++w) {
    {
      const std::lock_guard lock(mutex);
      // Counted before the thread starts, or the calling thread could see zero too early; a failed
      // start takes it back.
      ++working;
    }
    try {
      group.emplace_back([&] {
        work(false);
        {
          const std::lock_guard lock(mutex);
          --working;
        }
        changed.notify_all();
      });
    } catch (const std::system_error&) {
      const std::lock_guard lock(mutex);
      --working;
      break;
    }
  }
  {
    std::unique_lock lock(mutex);
    if (working == 0) {
      // Not one thread could be had: the jobs run here.
      lock.unlock();
      work(true);
    } else {
      size_t told = 0;
      while (working > 0) {
        // Jobs that end while TICK runs are told together: ended going from 3 to 5 gives one call
        // with 5.
        changed.wait(lock, [&] { return working == 0 || ended != told; });
        told = ended;
        if (tick) {
          lock.unlock();
          tick(told);
          lock.lock();
        }
      }
    }
  }
  // A worker still calls notify_all after working reaches zero, so the locals it refers to must
  // outlive the join.
  for (std::thread& thread : group) thread.join();
  return next;
}

}  // namespace gleaner
