// The searching threads kept from one run to the next: every task runs and
// has returned when Wait does, a later group reuses the threads that wait,
// and groups at once never wait behind each other.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <set>
#include <thread>

#include "common/without_file_overrides.h"
#include "core/search/kept_threads.h"

namespace {

using gleaner::KeptThreadCount;
using gleaner::KeptThreads;
using gleaner::ThreadGroup;

TEST(KeptThreads, WaitReturnsOnceEveryTaskReturnedAndTheThreadsWaitAgain) {
  std::atomic<int> finished{0};
  {
    // Every task waits for all six to have started, so no thread is free
    // for a later task however slowly they are started.
    std::latch allStarted(6);
    ThreadGroup group;
    for (int task = 0; task < 6; ++task) {
      group.Start([&finished, &allStarted] {
        allStarted.arrive_and_wait();
        finished.fetch_add(1);
      });
    }
    group.Wait();
    EXPECT_EQ(finished.load(), 6);
    const KeptThreadCount count = KeptThreads();
    EXPECT_EQ(count.idle, count.kept);
    EXPECT_GE(count.kept, 6u);
  }
  ThreadGroup none;
  none.Wait();  // a group that started nothing does not wait
}

// A search thread woken while the window's thread runs must not take the
// CPU from it: the tasks run as batch threads, the starter as it was.
TEST(KeptThreads, TasksRunAsBatchThreadsAndLeaveTheStarterAlone) {
  const int starter = sched_getscheduler(0);
  std::atomic<int> policy{-1};
  {
    ThreadGroup group;
    group.Start([&policy] { policy = sched_getscheduler(0); });
    group.Wait();
  }
  EXPECT_EQ(policy.load(), SCHED_BATCH);
  EXPECT_EQ(sched_getscheduler(0), starter);
}

TEST(KeptThreads, ALaterGroupRunsOnTheThreadsThatWaitAndKeepsTheirThreadLocals) {
  static thread_local int tasksOnThisThread = 0;
  std::mutex mutex;
  std::set<std::thread::id> first;
  {
    ThreadGroup group;
    for (int task = 0; task < 4; ++task) {
      group.Start([&] {
        ++tasksOnThisThread;
        std::lock_guard<std::mutex> lock(mutex);
        first.insert(std::this_thread::get_id());
      });
    }
  }  // the destructor waits
  const size_t keptBefore = KeptThreads().kept;
  std::atomic<int> reused{0};
  {
    ThreadGroup group;
    for (int task = 0; task < static_cast<int>(first.size()); ++task) {
      group.Start([&] {
        if (tasksOnThisThread > 0) reused.fetch_add(1);
        ++tasksOnThisThread;
      });
      group.Wait();  // one at a time: each finds a thread waiting
    }
  }
  EXPECT_EQ(KeptThreads().kept, keptBefore);
  EXPECT_EQ(reused.load(), static_cast<int>(first.size()));
}

TEST(KeptThreads, TwoGroupsAtOnceEachGetThreadsOfTheirOwn) {
  // The first group's task waits for the second group's: had the second
  // waited for a thread of the first, neither would end.
  std::mutex mutex;
  std::condition_variable changed;
  bool secondRan = false;
  ThreadGroup waiting;
  waiting.Start([&] {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return secondRan; });
  });
  ThreadGroup second;
  second.Start([&] {
    std::lock_guard<std::mutex> lock(mutex);
    secondRan = true;
    changed.notify_all();
  });
  second.Wait();
  waiting.Wait();
  EXPECT_TRUE(secondRan);
}

uint32_t EffectiveCapabilities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  syscall(SYS_capget, &header, data);
  return data[0].effective;
}

TEST(KeptThreads, ATaskRunsWithTheFileAccessOfTheThreadThatStartedIt) {
  {
    ThreadGroup before;  // threads made with this thread's access as it is
    for (int task = 0; task < 3; ++task) before.Start([] {});
  }
  const gleaner::fixture::WithoutFileOverrides lowered;
  const uint32_t mine = EffectiveCapabilities();
  std::atomic<uint32_t> seen{~0u};
  ThreadGroup after;
  after.Start([&seen] { seen = EffectiveCapabilities(); });
  after.Wait();
  EXPECT_EQ(seen.load(), mine);
}

}  // namespace
