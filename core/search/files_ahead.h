// The files of a listed walk (listed_walk.h) that must be read, searched on
// other threads ahead of the run, in the walk's order, while the run goes
// through the files an index vouched for. The run still hands over and
// counts every file itself; it takes a result here only when it was found
// with the options the run has at that file.
//
// Contract: the paths are known before the run begins, so every thread
// takes the next one not yet taken, at most kAhead beyond the run's
// position (results are rows, never contents). Take(i) waits for the I-th
// path's result, calling whileWaiting every few milliseconds, and calls
// onSearching for it when it counted as searched; it answers nothing (the
// run searches the file itself) when the options differ, the path is too
// long to open by itself, or the search threw. Stop, or the destructor,
// ends the threads within a file (a binary one at its next block) and
// waits for them.
//
// Failure: std::system_error from the constructor when no thread starts.
// Thread safety: Take from the run's thread; Stop from any.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/search/kept_threads.h"
#include "core/search/perfile.h"

namespace gleaner {

class FilesAhead {
 public:
  static constexpr size_t kAhead = 4096;

  FilesAhead(std::vector<std::string> paths, const FileSearchOptions& options, int threads);
  ~FilesAhead();
  FilesAhead(const FilesAhead&) = delete;
  FilesAhead& operator=(const FilesAhead&) = delete;

  std::optional<FileResult> Take(size_t index, const FileSearchOptions& options,
                                 const std::function<void(const std::string&)>& onSearching,
                                 const std::function<void()>& whileWaiting);
  void Stop();

 private:
  enum class Slot { Waiting, Done, LeftToRun };
  void Work();

  std::vector<std::string> paths_;
  const FileSearchOptions options_;
  std::vector<Slot> slots_;
  std::vector<FileResult> results_;
  std::vector<char> searched_;  // onSearching was called for it
  std::mutex mutex_;
  std::condition_variable claimable_, finished_;
  size_t next_ = 0;   // the next path a thread takes
  size_t taken_ = 0;  // the run's position
  std::atomic<bool> stop_{false};
  ThreadGroup threads_;
};

}  // namespace gleaner
