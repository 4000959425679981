// Threads kept for the life of the process, for the searching threads of
// one run after another. A thread that ends costs a run at its end: its
// stack is given back and its buffers unmapped, each a change of the
// address space every other running thread must take part in, and a dozen
// of them ending together took a few milliseconds. A kept thread waits
// for its next task instead, and the process's exit ends it at no cost.
//
// Contract:
//   - ThreadGroup::Start runs a task on an idle kept thread, or on a new
//     one when none is idle, so a task never waits behind another (two
//     groups at once each get threads of their own).
//   - A task runs with the file access of the thread that started it: an
//     idle thread made under other capabilities or another file-system
//     user or group than the starting thread has now is passed by.
//   - ThreadGroup::Wait returns once every task started in the group has
//     returned; the destructor waits too. A task has returned before Wait
//     sees it done, so whatever the task freed or closed is freed or closed.
//   - A task that throws ends the program, as it would on a thread of its
//     own.
//   - Tasks run under the batch scheduling policy where the system allows
//     it: their wake-ups never preempt the thread that started them.
//   - Kept threads are never joined; what a task leaves in its thread's
//     thread_local storage stays for the next task. A thread is counted
//     idle again before its group hears its task ended, so once Wait
//     returns no thread of the group is counted busy.
//
// Failure: Start throws std::system_error when no thread can be started;
// the tasks already started go on and Wait still waits for them.
//
// Thread safety: groups may be used from any threads at once. A group's
// Start may come from several threads at once, its own tasks among them
// (a task started by another task of the group while that one runs is
// waited for as well); its Wait from one thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace gleaner {

// How many threads are kept, and how many of them wait for a task.
struct KeptThreadCount {
  size_t kept = 0;
  size_t idle = 0;
};
KeptThreadCount KeptThreads();

class ThreadGroup {
 public:
  ThreadGroup() = default;
  ~ThreadGroup();
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;

  void Start(std::function<void()> task);
  void Wait();

 private:
  friend struct KeptThread;
  void Finished();

  std::mutex mutex_;
  std::condition_variable done_;
  size_t running_ = 0;
};

}  // namespace gleaner
