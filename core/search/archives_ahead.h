// Archives unpacked ahead of the run: while the run walks one archive's
// folder, the next ones are unpacked on threads of their own, each into
// the folder the run made for it in turn, so several archives unpack at
// once while the run still meets each archive's members in the order one
// thread gives.
//
// Contract: Submit queues one archive and returns its ticket; the queued
// archives start in the order submitted, at most THREADS at once (with
// THREADS 0, none ahead: Wait unpacks each queued archive up to its ticket
// on the calling thread, in order). Wait
// returns a ticket's report once its archive is unpacked, calling
// WHILEWAITING every few milliseconds meanwhile. Stop makes every
// unpacking under way end at its next block (its report says stopped) and
// the queued ones end without starting. The destructor stops and waits for
// every thread.
// Failure: the unpacker reports its failures in the report; a thread that
// cannot be started leaves its archives to the threads already running.
// Thread safety: Submit, Wait and Stop come from the run's thread; the
// unpacker is called from several threads at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/search/kept_threads.h"
#include "core/search/member_sink.h"

namespace gleaner {

struct UnpackRequest {
  std::string archive;
  std::string folder;
  uint64_t allowance = 0;  // what the run's cap still allows this archive
  // Set: the members are searched as they are unpacked (member_sink.h),
  // their copies written only where the sink asks. Not owned.
  MemberSink* sink = nullptr;
};

// What unpacking one archive gave, to be told on the run's thread.
struct UnpackReport {
  std::vector<std::pair<int, std::string>> messages;  // (code, text) in order; code 0 informative
  int membersWritten = 0;
  int errors = 0;
  bool tooLarge = false;  // an error of the size limits
  bool stopped = false;   // ended by Stop, or never started
};

// Whether an archive's folder is searched: nothing went wrong, or members
// were unpacked before the error.
inline bool SearchesWhatWasUnpacked(const UnpackReport& report) {
  return report.errors == 0 || report.membersWritten > 0;
}

// Unpacks one archive; STOPASKED true ends it at its next block.
using Unpacker = std::function<UnpackReport(const UnpackRequest& request, const std::function<bool()>& stopAsked)>;

class ArchivesAhead {
 public:
  ArchivesAhead(int threads, Unpacker unpacker);
  ~ArchivesAhead();
  ArchivesAhead(const ArchivesAhead&) = delete;
  ArchivesAhead& operator=(const ArchivesAhead&) = delete;

  size_t Submit(UnpackRequest request);
  UnpackReport Wait(size_t ticket, const std::function<void()>& whileWaiting);
  void Stop();

 private:
  struct Job {
    UnpackRequest request;
    UnpackReport report;
    bool done = false;
  };
  // Takes the queued jobs in order; ONCE: only the next one.
  void Work(bool once);

  Unpacker unpacker_;
  const int threads_;  // 0: every archive unpacked by Wait
  int started_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Job>> jobs_;
  size_t next_ = 0;  // the first job no thread has taken
  bool closing_ = false;
  ThreadGroup group_;  // last: its threads go before what they use
};

}  // namespace gleaner
