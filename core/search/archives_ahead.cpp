/*
 * Runs queued unpackings on a bounded set of threads and hands each report back by ticket, the
 * job's place in the queue. Submit appends a job and may start a thread; Work takes jobs in order,
 * unpacks with the mutex released and marks them done; Wait blocks on that mark. One condition
 * variable serves both the idle workers and the waiting caller.
 */
#include "core/search/archives_ahead.h"

#include <chrono>
#include <system_error>

namespace gleaner {

ArchivesAhead::ArchivesAhead(int threads, Unpacker unpacker)
    : unpacker_(std::move(unpacker)), threads_(threads < 0 ? 0 : threads) {}

ArchivesAhead::~ArchivesAhead() {
  Stop();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Set only after Stop, so the workers drain what is still queued as stopped jobs instead of
    // unpacking it, then find the queue empty and return.
    closing_ = true;
  }
  changed_.notify_all();
  group_.Wait();
}

size_t ArchivesAhead::Submit(UnpackRequest request) {
  size_t ticket = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ticket = jobs_.size();
    jobs_.push_back(std::make_unique<Job>());
    jobs_.back()->request = std::move(request);
  }
  changed_.notify_one();
  // A thread per archive under way, up to the bound: an archive never
  // waits behind another while a thread may still be started.
  if (threads_ > 0 && started_ < threads_) {
    try {
      group_.Start([this] { Work(false); });
      ++started_;
    } catch (const std::system_error&) {
      if (started_ == 0) Work(true);  // none at all: unpacked here, in turn
    }
  }
  return ticket;
}

void ArchivesAhead::Work(bool once) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return closing_ || next_ < jobs_.size(); });
    if (next_ >= jobs_.size()) return;  // closing, nothing left
    // The reference stays good after the unlock: jobs_ holds pointers, so a Submit that grows the
    // vector moves no Job.
    Job& job = *jobs_[next_++];
    lock.unlock();
    if (stop_.load(std::memory_order_relaxed)) {
      job.report.stopped = true;
    } else {
      job.report = unpacker_(job.request, [this] { return stop_.load(std::memory_order_relaxed); });
      if (stop_.load(std::memory_order_relaxed)) job.report.stopped = true;
    }
    lock.lock();
    job.done = true;
    changed_.notify_all();
    if (once) return;
  }
}

UnpackReport ArchivesAhead::Wait(size_t ticket, const std::function<void()>& whileWaiting) {
  constexpr auto kLookEvery = std::chrono::milliseconds(5);
  if (threads_ == 0) {
    while (!jobs_[ticket]->done) Work(true);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  Job& job = *jobs_[ticket];
  while (!job.done) {
    if (whileWaiting) {
      changed_.wait_for(lock, kLookEvery, [&] { return job.done; });
      if (job.done) break;
      lock.unlock();
      whileWaiting();
      lock.lock();
    } else {
      changed_.wait(lock, [&] { return job.done; });
    }
  }
  // Moved out, so a ticket's report can be taken once.
  return std::move(job.report);
}

void ArchivesAhead::Stop() { stop_.store(true, std::memory_order_relaxed); }

}  // namespace gleaner
