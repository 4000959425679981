// ReadAhead's calls, made by the run on its own thread (Stop from any): the
// run's walks planned and begun, its directories and files found in the
// queue in walk order, and its waits: for the walker, taking the queue's
// lock only to look; for a worker, on the futex word of the file under
// way. The parts behind it are listed in readahead_state.h.
#include "core/search/readahead.h"

#include <algorithm>
#include <chrono>

#include "core/files/own_descriptors.h"
#include "core/search/readahead_state.h"
#include "core/threads/futex.h"
#include "core/threads/spin_pause.h"

namespace gleaner {
namespace {

// How long the run waits before it lets the window breathe again, and how
// often it looks for what it waits for.
constexpr auto kWaitSlice = std::chrono::milliseconds(3);
constexpr auto kPollSlice = std::chrono::microseconds(500);
// How long the run looks at a file under way before it sleeps until the
// worker hands it over: a few microseconds, as a wake-up costs about that.
constexpr int kSpinLooks = 256;

bool SameLocale(const DateTimeLocale& a, const DateTimeLocale& b) {
  return a.shortDateFormat == b.shortDateFormat && a.timeFormat == b.timeFormat &&
         a.dateSeparator == b.dateSeparator && a.timeSeparator == b.timeSeparator;
}

bool SameWalk(const ReadAheadWalk& a, const ReadAheadWalk& b) {
  return a.directory == b.directory && a.mask == b.mask && a.searchingZips == b.searchingZips &&
         a.currentZip == b.currentZip;
}

bool Searched(FileOutcome outcome) {
  return outcome == FileOutcome::NoMatch || outcome == FileOutcome::Matched;
}

}  // namespace

using namespace readahead_internal;

bool readahead_internal::SameSearchOptions(const FileSearchOptions& a, const FileSearchOptions& b) {
  return a.caseSensitive == b.caseSensitive && a.searchZip == b.searchZip &&
         a.textFiles == b.textFiles && a.binaryFiles == b.binaryFiles &&
         a.maxMatchLen == b.maxMatchLen && a.pattern == b.pattern &&
         a.dateTimeFormat == b.dateTimeFormat && SameLocale(a.locale, b.locale) &&
         a.legacyEncoding == b.legacyEncoding && a.searchDocuments == b.searchDocuments &&
         a.documentFolder == b.documentFolder && a.documents == b.documents && a.limits == b.limits &&
         a.candidates == b.candidates;
}

bool SameFileSearchOptions(const FileSearchOptions& a, const FileSearchOptions& b) {
  return SameSearchOptions(a, b) && a.searchingZips == b.searchingZips &&
         a.currentZip == b.currentZip;
}

// The run's options at the file it is at; the lock only when they changed.
void ReadAhead::State::Follow(const FileSearchOptions& latest) {
  if (SameFileSearchOptions(options, latest)) return;
  std::lock_guard<std::mutex> lock(mutex);
  OptionsChanged(latest);
}

// The run's wait: READY is tested under the lock; between looks the lock
// is let go, and every few milliseconds WHILEWAITING runs.
template <class Ready>
void ReadAhead::State::WaitForRun(std::unique_lock<std::mutex>& lock, Ready ready,
                                  const std::function<void()>& whileWaiting) {
  auto breathe = std::chrono::steady_clock::now() + kWaitSlice;
  while (!ready()) {
    // Threads that change what READY tests wake the run while this is
    // set; the time-out covers the rest (a file announced as searched).
    runWaiting = true;
    runWake.wait_for(lock, kPollSlice);
    runWaiting = false;
    if (!whileWaiting || std::chrono::steady_clock::now() < breathe) continue;
    lock.unlock();
    whileWaiting();
    lock.lock();
    breathe = std::chrono::steady_clock::now() + kWaitSlice;
  }
}

// Looks through the run's next entries of its walk, taking the lock only
// to see further. STOPAT(entry) ends the search with the entry's index;
// CLOSES(entry) ends it without one. Without the lock while the window
// holds enough; waits for the walker when it does not.
template <class StopAt, class Closes>
std::optional<size_t> ReadAhead::State::Find(StopAt stopAt, Closes closes,
                                             const std::function<void()>& whileWaiting) {
  size_t index = 0;
  for (;; ++index) {
    if (index >= window.size()) {
      std::unique_lock<std::mutex> lock(mutex);
      const size_t seen = index;
      Refill();
      // The window now starts at the same entry as before.
      if (seen >= window.size()) {
        WaitForRun(lock, [&] { Refill(); return seen < window.size() || !MoreMayCome(); },
                   whileWaiting);
        if (seen >= window.size()) return std::nullopt;
      }
    }
    Entry& entry = *window[index];
    if (entry.walk != runWalk) return std::nullopt;
    if (stopAt(entry)) return index;
    if (closes(entry)) return std::nullopt;
  }
}

// The run is done with the first COUNT entries of its window (the last
// of them consumed, those before it passed by).
void ReadAhead::State::Consume(size_t count) {
  for (size_t index = 0; index + 1 < count; ++index) {
    Entry& passed = *window[index];
    if (passed.kind == EntryKind::File) Drop(passed);
  }
  window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(count));
  consumed += count;
}

// Most files take a worker microseconds: the run looks that long without
// the lock and without sleeping, then sleeps on the futex word until the
// worker hands the file over (or says it searches it, which ANNOUNCE
// passes on), waking every few milliseconds for WHILEWAITING. A waiting
// run so costs no CPU, and a worker wakes it only when it waits for that
// very file.
template <class Announce>
void ReadAhead::State::WaitForWorker(const Entry& entry, bool& announced, Announce announce,
                                     const std::function<void()>& whileWaiting) {
  const auto changed = [&] {
    return entry.state.load() != JobState::InProgress || (!announced && entry.searching.load());
  };
  auto breathe = std::chrono::steady_clock::now() + kWaitSlice;
  while (true) {
    if (!announced && entry.searching.load()) {
      announced = true;
      announce();
    }
    if (entry.state.load() != JobState::InProgress) return;
    bool settled = false;
    for (int look = 0; look < kSpinLooks && !settled; ++look) {
      settled = changed();
      if (!settled) SpinPause();
    }
    if (settled) continue;
    runWaitsFor.store(&entry);
    const uint32_t seen = handOff.load();
    if (!changed()) {
      const auto left = breathe - std::chrono::steady_clock::now();
      FutexWaitFor(handOff, seen, std::chrono::duration_cast<std::chrono::nanoseconds>(left));
    }
    runWaitsFor.store(nullptr);
    if (std::chrono::steady_clock::now() >= breathe) {
      if (whileWaiting) whileWaiting();
      breathe = std::chrono::steady_clock::now() + kWaitSlice;
    }
  }
}

ReadAhead::ReadAhead(int workers, const FileSearchOptions& options, bool includeSubdirectories,
                     size_t filesAhead, size_t steadyWorkers)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.filesAhead = std::max<size_t>(filesAhead, 2);
  s.workerCount = static_cast<size_t>(std::max(workers, 1));
  s.options = options;
  s.workOptions = options;
  s.batches.resize(s.workerCount);
  s.sleepers = std::make_unique<Sleeper[]>(s.workerCount);
  s.keepDirectoryFds = !OwnDescriptorsOffered();
  s.idle.reserve(s.workerCount);
  s.includeSubdirectories = includeSubdirectories;
  s.steadyCount = std::clamp<size_t>(steadyWorkers, 1, s.workerCount);
  s.extrasStarted = s.steadyCount;
  // The walker and one worker now; the others as work appears for them
  // (readahead_workers.cpp).
  s.steadyStarted = 1;
  s.steadyStarting = 1;
  try {
    s.threads.Start([&s] { s.WalkAhead(); });
    s.threads.Start([&s] { s.Work(0, false); });
  } catch (...) {
    Stop();
    s.threads.Wait();
    throw;
  }
}

ReadAhead::~ReadAhead() {
  Stop();
  state_->threads.Wait();
}

void ReadAhead::Plan(const std::vector<ReadAheadWalk>& walks) {
  State& s = *state_;
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const ReadAheadWalk& walk : walks) {
    const PlannedWalk planned{s.nextWalkId++, std::make_shared<const ReadAheadWalk>(walk)};
    s.walkerPlan.push_back(planned);
    s.runPlan.push_back(planned);
  }
  s.walkerWake.notify_all();
}

void ReadAhead::BeginWalk(const ReadAheadWalk& walk) {
  State& s = *state_;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.inDirectory = false;
  if (!s.runPlan.empty() && SameWalk(*s.runPlan.front().walk, walk)) {
    s.runWalk = s.runPlan.front().id;
    s.runPlan.pop_front();
  } else {
    // Not the walk planned next: start over with this one alone.
    s.runPlan.clear();
    s.walkerPlan.clear();
    s.runWalk = s.nextWalkId++;
    s.walkerPlan.push_back({s.runWalk, std::make_shared<const ReadAheadWalk>(walk)});
  }
  s.PopWalksBefore(s.runWalk);
  s.walkerWake.notify_all();
}

void ReadAhead::EnterDirectory(const std::string& directory, bool includeSubdirectories,
                               const std::function<void()>& whileWaiting) {
  State& s = *state_;
  s.includeSubdirectories = includeSubdirectories;
  // The walker lists in the run's order, so the directory is normally the
  // next entry; entries before it are what the run did not come to.
  const std::optional<size_t> found = s.Find(
      [&](const Entry& entry) { return entry.kind == EntryKind::Directory && entry.path == directory; },
      [](const Entry& entry) { return entry.kind == EntryKind::WalkEnd; }, whileWaiting);
  s.inDirectory = found.has_value();
  if (found) s.Consume(*found + 1);
  if (includeSubdirectories) return;

  // The run's walk ends after this directory's files: drop the rest of it.
  std::lock_guard<std::mutex> lock(s.mutex);
  s.Settle();
  s.endedWalk = s.runWalk;
  bool pastFiles = !found;
  for (const EntryPtr& entry : s.entries) {
    if (entry->walk != s.runWalk) break;
    if (entry->kind != EntryKind::File) pastFiles = true;
    if (pastFiles) State::Drop(*entry);
  }
  s.walkerWake.notify_all();
}

std::optional<FileResult> ReadAhead::Take(const std::string& path, const FileSearchOptions& options,
                                          const std::function<void(const std::string&)>& onSearching,
                                          const std::function<void()>& whileWaiting) {
  State& s = *state_;
  s.Follow(options);
  const auto leaveToRun = [&s] {
    ++s.counts.leftToRun;
    return std::nullopt;
  };
  if (!s.inDirectory || s.stopNow.load()) return leaveToRun();

  // The file is normally the next entry of the directory's files.
  const std::optional<size_t> found =
      s.Find([&](const Entry& entry) { return entry.kind == EntryKind::File && entry.path == path; },
             [](const Entry& entry) { return entry.kind != EntryKind::File; }, whileWaiting);
  if (!found) return leaveToRun();
  // Valid until the run next settles, which is after this file.
  Entry& entry = *s.window[*found];
  s.Consume(*found + 1);
  return s.TakeEntry(entry, path, options, onSearching, whileWaiting);
}

std::optional<FileResult> ReadAhead::State::TakeEntry(
    Entry& entry, const std::string& path, const FileSearchOptions& options,
    const std::function<void(const std::string&)>& onSearching,
    const std::function<void()>& whileWaiting) {
  State& s = *this;
  const auto leaveToRun = [&s] {
    ++s.counts.leftToRun;
    return std::nullopt;
  };
  if (Move(entry.state, JobState::Pending, JobState::LeftToRun) ||
      Move(entry.state, JobState::Claimed, JobState::LeftToRun)) {
    return leaveToRun();
  }
  const JobState seen = entry.state.load();
  if ((seen != JobState::InProgress && seen != JobState::Done) ||
      !SameFileSearchOptions(*entry.options, options)) {
    State::Drop(entry);
    return leaveToRun();
  }

  // Found with the run's own options: the result will be used, so the
  // file counts as searched as soon as the worker searches it.
  bool announced = false;
  if (entry.state.load() == JobState::InProgress) {
    s.WaitForWorker(entry, announced, [&] {
      if (onSearching) onSearching(path);
    }, whileWaiting);
  }
  if (entry.state.load() != JobState::Done) {
    if (!announced) return leaveToRun();
    FileResult searchedWithoutCount;  // it was counted as searched already
    searchedWithoutCount.outcome = FileOutcome::NoMatch;
    return searchedWithoutCount;
  }
  ++s.counts.taken;
  if (!announced && Searched(entry.result.outcome) && onSearching) onSearching(path);
  // Moved once, straight into the answer: a result is ten strings, and
  // their moves were a good part of what the run spends on a file.
  return std::optional<FileResult>(std::move(entry.result));
}

std::optional<ReadAhead::Listed> ReadAhead::Next(const std::function<void()>& whileWaiting) {
  State& s = *state_;
  s.listed = nullptr;
  const std::optional<size_t> found =
      s.Find([](const Entry&) { return true; }, [](const Entry&) { return false; }, whileWaiting);
  if (!found) return std::nullopt;
  Entry& entry = *s.window[*found];
  s.Consume(*found + 1);
  Listed next;
  next.path = &entry.path;
  switch (entry.kind) {
    case EntryKind::Directory:
      next.kind = Listed::Kind::Directory;
      next.subdirectoriesLeftOut = entry.subdirectoriesLeftOut;
      next.subdirectories = entry.subdirectories;
      next.skipped = entry.skipped.get();
      next.openError = entry.openError;
      s.inDirectory = true;
      break;
    case EntryKind::File:
      next.kind = Listed::Kind::File;
      s.listed = &entry;
      break;
    case EntryKind::WalkEnd:
      next.kind = Listed::Kind::End;
      break;
  }
  return next;
}

void ReadAhead::IncludeSubdirectories(bool includeSubdirectories) {
  State& s = *state_;
  s.includeSubdirectories = includeSubdirectories;
}

std::optional<FileResult> ReadAhead::TakeListed(const FileSearchOptions& options,
                                                const std::function<void(const std::string&)>& onSearching,
                                                const std::function<void()>& whileWaiting) {
  State& s = *state_;
  s.Follow(options);
  Entry* const entry = s.listed;
  s.listed = nullptr;
  if (entry == nullptr || s.stopNow.load()) {
    if (entry != nullptr) State::Drop(*entry);
    ++s.counts.leftToRun;
    return std::nullopt;
  }
  return s.TakeEntry(*entry, entry->path, options, onSearching, whileWaiting);
}

void ReadAhead::EndWalk() {
  State& s = *state_;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.Settle();
  s.endedWalk = s.runWalk;
  for (const EntryPtr& entry : s.entries) {
    if (entry->walk != s.runWalk) break;
    State::Drop(*entry);
  }
  s.walkerWake.notify_all();
}

void ReadAhead::Stop() {
  State& s = *state_;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.stop = true;
  s.stopNow = true;
  s.walkerWake.notify_all();
  s.runWake.notify_all();
  std::lock_guard<AdaptiveMutex> work(s.workMutex);
  s.workStop = true;
  s.claimable.clear();
  std::vector<uint32_t> wake;
  s.PickIdle(s.idle.size(), wake);
  s.WakeWorkers(wake);
  s.extrasWake.notify_all();
  s.listedWake.notify_all();
}

ReadAhead::Counts ReadAhead::Statistics() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::lock_guard<AdaptiveMutex> work(state_->workMutex);
  ReadAhead::Counts counts = state_->counts;
  counts.claimedByExtras = state_->claimedByExtras;
  counts.mostClaimable = state_->mostClaimable;
  counts.searchedAsListed = state_->searchedAsListed.load(std::memory_order_relaxed);
  return counts;
}

}  // namespace gleaner
