// Archives unpacked ahead come back in the order they were handed out,
// each unpacked once, at most as many at once as there are threads, and a
// Stop ends the ones under way and starts no other.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/search/archives_ahead.h"

namespace gleaner {
namespace {

TEST(ArchivesAhead, ReportsComeInTheOrderHandedOutWithinTheThreads) {
  for (const int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    std::atomic<int> atOnce{0};
    std::atomic<int> most{0};
    std::atomic<int> calls{0};
    ArchivesAhead ahead(threads, [&](const UnpackRequest& request, const std::function<bool()>&) {
      const int now = ++atOnce;
      for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      ++calls;
      UnpackReport report;
      report.messages.emplace_back(0, request.archive + " in " + request.folder);
      report.membersWritten = static_cast<int>(request.allowance);
      --atOnce;
      return report;
    });
    std::vector<size_t> tickets;
    for (int i = 0; i < 20; ++i) {
      tickets.push_back(ahead.Submit({"a" + std::to_string(i), "f" + std::to_string(i), static_cast<uint64_t>(i)}));
    }
    for (int i = 0; i < 20; ++i) {
      const UnpackReport report = ahead.Wait(tickets[static_cast<size_t>(i)], nullptr);
      ASSERT_EQ(report.messages.size(), 1u);
      EXPECT_EQ(report.messages[0].second, "a" + std::to_string(i) + " in f" + std::to_string(i));
      EXPECT_EQ(report.membersWritten, i);
      EXPECT_FALSE(report.stopped);
    }
    EXPECT_EQ(calls.load(), 20);
    EXPECT_LE(most.load(), threads);
  }
}

// The unpacker under way sees the stop at its next look; the archives
// queued behind it are never unpacked; the waiting run keeps its window
// live meanwhile.
TEST(ArchivesAhead, StopEndsWhatIsUnderWayAndStartsNothingMore) {
  std::mutex mutex;
  std::condition_variable started;
  int running = 0;
  std::atomic<int> calls{0};
  ArchivesAhead ahead(2, [&](const UnpackRequest&, const std::function<bool()>& stopAsked) {
    ++calls;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      ++running;
    }
    started.notify_all();
    while (!stopAsked()) std::this_thread::yield();
    return UnpackReport{};
  });
  std::vector<size_t> tickets;
  for (int i = 0; i < 6; ++i) tickets.push_back(ahead.Submit({"a", "f", 0}));
  {
    std::unique_lock<std::mutex> lock(mutex);
    started.wait(lock, [&] { return running == 2; });
  }
  int looks = 0;
  const UnpackReport first = ahead.Wait(tickets[0], [&] {
    if (++looks == 2) ahead.Stop();
  });
  EXPECT_TRUE(first.stopped);
  EXPECT_GE(looks, 2);
  for (size_t i = 1; i < tickets.size(); ++i) EXPECT_TRUE(ahead.Wait(tickets[i], nullptr).stopped);
  EXPECT_EQ(calls.load(), 2);
}

}  // namespace
}  // namespace gleaner
