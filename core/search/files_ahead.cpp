/*
 * Worker threads claim paths by index, search them and publish each result in the slot of the same
 * index; Take waits for one slot and moves its result out. Both sides share the slots and the two
 * positions under one mutex: claimable_ wakes workers when the run advances, finished_ wakes the
 * run when a slot is filled.
 */
#include "core/search/files_ahead.h"

#include <fcntl.h>

#include <chrono>
#include <climits>

#include "core/search/readahead.h"

namespace gleaner {

FilesAhead::FilesAhead(std::vector<std::string> paths, const FileSearchOptions& options, int threads)
    : paths_(std::move(paths)),
      options_(options),
      slots_(paths_.size(), Slot::Waiting),
      results_(paths_.size()),
      searched_(paths_.size(), 0) {
  // At least one thread but never more than there are paths: 0 threads asked for 10 paths gives 1,
  // and no paths give none.
  const size_t count = std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), paths_.size());
  try {
    for (size_t i = 0; i < count; ++i) threads_.Start([this] { Work(); });
  } catch (...) {
    // The destructor does not run when the constructor throws, so the threads already started are
    // ended here.
    Stop();
    threads_.Wait();
    throw;
  }
}

FilesAhead::~FilesAhead() {
  Stop();
  threads_.Wait();
}

void FilesAhead::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
  }
  claimable_.notify_all();
  finished_.notify_all();
}

void FilesAhead::Work() {
  FileSearcher searcher;
  searcher.SetCancel(&stop_);
  while (true) {
    size_t index;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Before the first Take, taken_ is 0 and indexes 0 to 4095 may be claimed; Take(0) opens
      // 4096.
      claimable_.wait(lock, [&] { return stop_.load() || next_ >= paths_.size() || next_ < taken_ + kAhead; });
      if (stop_.load() || next_ >= paths_.size()) return;
      index = next_++;
    }
    const std::string& path = paths_[index];
    Slot slot = Slot::LeftToRun;
    FileResult result;
    bool searched = false;
    if (path.size() < PATH_MAX) {
      try {
        result = searcher.Handle(path, FileAt{AT_FDCWD, path.c_str()}, options_,
                                 [&searched](const std::string&) { searched = true; });
        slot = Slot::Done;
      } catch (...) {
        slot = Slot::LeftToRun;
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      results_[index] = std::move(result);
      searched_[index] = searched ? 1 : 0;
      slots_[index] = slot;
    }
    finished_.notify_all();
  }
}

std::optional<FileResult> FilesAhead::Take(size_t index, const FileSearchOptions& options,
                                           const std::function<void(const std::string&)>& onSearching,
                                           const std::function<void()>& whileWaiting) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Advanced before the wait, so a path beyond the workers' limit becomes claimable; otherwise the
  // loop below could go on until Stop.
  taken_ = index + 1;
  claimable_.notify_all();
  while (slots_[index] == Slot::Waiting && !stop_.load()) {
    finished_.wait_for(lock, std::chrono::milliseconds(5));
    if (slots_[index] != Slot::Waiting || stop_.load()) break;
    if (whileWaiting) {
      lock.unlock();
      whileWaiting();
      lock.lock();
    }
  }
  if (slots_[index] != Slot::Done || !SameFileSearchOptions(options_, options)) return std::nullopt;
  FileResult result = std::move(results_[index]);
  const bool searched = searched_[index] != 0;
  lock.unlock();
  if (searched && onSearching) onSearching(paths_[index]);
  return result;
}

}  // namespace gleaner
