#include "core/search/kept_threads.h"

#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace gleaner {

namespace {

// What a thread's file access depends on that belongs to the thread alone:
// a thread is made with its maker's, and a kept thread would otherwise go
// on with what it was made with after its maker changed its own.
struct Credentials {
  __user_cap_data_struct capabilities[2]{};
  uid_t fileUser = 0;
  gid_t fileGroup = 0;

  static Credentials OfThisThread() {
    Credentials now;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    syscall(SYS_capget, &header, now.capabilities);
    // An id that is no one's changes nothing and answers the current one.
    now.fileUser = static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1)));
    now.fileGroup = static_cast<gid_t>(setfsgid(static_cast<gid_t>(-1)));
    return now;
  }
  bool operator==(const Credentials& other) const {
    for (int word = 0; word < 2; ++word) {
      const __user_cap_data_struct& a = capabilities[word];
      const __user_cap_data_struct& b = other.capabilities[word];
      if (a.effective != b.effective || a.permitted != b.permitted || a.inheritable != b.inheritable) return false;
    }
    return fileUser == other.fileUser && fileGroup == other.fileGroup;
  }
};

}  // namespace

struct KeptThread {
  Credentials credentials;  // its maker's, which it was made with
  std::mutex mutex;
  std::condition_variable wake;
  std::function<void()> task;
  ThreadGroup* group = nullptr;

  void Loop();
};

namespace {

struct Keeper {
  std::mutex mutex;
  std::vector<KeptThread*> idle;
  size_t kept = 0;
};

// Never destroyed: kept threads wait on it until the process ends, after
// the static objects are gone.
Keeper& TheKeeper() {
  static Keeper* const keeper = new Keeper;
  return *keeper;
}

}  // namespace

// Searching threads are throughput, not latency: as batch threads their
// wake-ups do not preempt a running thread, so a worker that wakes the
// walker (or another worker) goes on with its file, and neither of them
// takes the CPU from the run's thread, which is the window's. On two CPUs
// this halved the context switches of a search (about 4,400 to 1,500-2,900)
// and saved 2-5% of its time. Where the policy cannot be set the threads
// run as they are.
void KeptThread::Loop() {
  sched_param unchanged{};
  unchanged.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &unchanged);
  while (true) {
    std::function<void()> next;
    ThreadGroup* owner = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [this] { return task != nullptr; });
      next = std::move(task);
      task = nullptr;
      owner = group;
    }
    try {
      next();
    } catch (...) {
      std::terminate();
    }
    next = nullptr;  // what the task holds goes before its group hears it ended
    {
      // Idle before the group is told, so the next run's tasks find this
      // thread instead of starting new ones.
      Keeper& keeper = TheKeeper();
      std::lock_guard<std::mutex> lock(keeper.mutex);
      keeper.idle.push_back(this);
    }
    owner->Finished();
  }
}

ThreadGroup::~ThreadGroup() { Wait(); }

void ThreadGroup::Start(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++running_;
  }
  const Credentials mine = Credentials::OfThisThread();
  KeptThread* thread = nullptr;
  {
    Keeper& keeper = TheKeeper();
    std::lock_guard<std::mutex> lock(keeper.mutex);
    // The one idle last with the same credentials: its stack and buffers
    // are the likeliest still in the caches.
    const auto same = std::find_if(keeper.idle.rbegin(), keeper.idle.rend(),
                                   [&](const KeptThread* idle) { return idle->credentials == mine; });
    if (same != keeper.idle.rend()) {
      thread = *same;
      keeper.idle.erase(std::next(same).base());
    }
  }
  if (thread != nullptr) {
    std::lock_guard<std::mutex> lock(thread->mutex);
    thread->task = std::move(task);
    thread->group = this;
    thread->wake.notify_one();
    return;
  }
  thread = new KeptThread;
  thread->credentials = mine;
  thread->task = std::move(task);
  thread->group = this;
  Keeper& keeper = TheKeeper();
  {
    std::lock_guard<std::mutex> lock(keeper.mutex);
    ++keeper.kept;  // before it starts, so that idle never counts past kept
  }
  try {
    std::thread(&KeptThread::Loop, thread).detach();
  } catch (...) {
    delete thread;
    {
      std::lock_guard<std::mutex> lock(keeper.mutex);
      --keeper.kept;
    }
    Finished();
    throw;
  }
}

KeptThreadCount KeptThreads() {
  Keeper& keeper = TheKeeper();
  std::lock_guard<std::mutex> lock(keeper.mutex);
  return KeptThreadCount{keeper.kept, keeper.idle.size()};
}

void ThreadGroup::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
}

void ThreadGroup::Finished() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (--running_ == 0) done_.notify_all();
}

}  // namespace gleaner
