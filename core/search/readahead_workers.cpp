// The read-ahead's workers and the files waiting for them: the walker (or
// the run, for files to search again) offers files, a worker claims a few
// at a time, the first in the walk's order, or takes over half of what
// another claimed and has not begun, and hands each result over by
// publishing its entry's state. A worker lists a directory ahead of the
// walker first when one is wanted (readahead_listing.cpp). Idle steady
// workers sleep each on a word of its own, woken after the work lock is
// let go; the workers beyond the steady ones wait for a backlog. Workers
// are started as work appears for them: a steady one when files or
// directories wait and no idle worker is left to take them, one beyond
// the steady ones at a time while the backlog lasts.
#include "core/search/readahead_state.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "core/files/own_descriptors.h"
#include "core/threads/futex.h"

namespace gleaner {
namespace {

// Files a worker claims at once.
constexpr size_t kClaimBatch = 32;
// How many entries must wait beyond the workers' claims before the workers
// beyond the steady ones join in. On small files one walker feeds only a
// few workers, and more slowed the walk (their system calls made the
// walker's slower), so the rest search only while files pile up, as they
// do with costly patterns.
constexpr size_t kBacklog = 512;

}  // namespace

using namespace readahead_internal;

// Called with the work lock held: the options the files of walk SPEC are
// searched with now.
const std::shared_ptr<const FileSearchOptions>& ReadAhead::State::OptionsFor(
    const std::shared_ptr<const ReadAheadWalk>& spec) {
  if (!walkOptions || optionsWalk != spec) {
    auto made = std::make_shared<FileSearchOptions>(workOptions);
    made->searchingZips = spec->searchingZips;
    made->currentZip = spec->currentZip;
    walkOptions = std::move(made);
    optionsWalk = spec;
  }
  return walkOptions;
}

// Called with the work lock held: ENTRY is given the options it is to be
// searched with. The walker gives them as it offers a file, and a file
// made from a spare entry of the same walk holds them already, so that a
// worker's claim seldom touches the count every entry shares: workers
// taking that count in turn for each file cost more than the claims
// themselves.
void ReadAhead::State::AssignOptions(Entry& entry) {
  const std::shared_ptr<const FileSearchOptions>& current = OptionsFor(entry.walkSpec);
  if (entry.options != current) entry.options = current;
}

// Without either lock: FILES wait to be claimed.
void ReadAhead::State::Offer(std::vector<EntryPtr>& files, std::vector<uint32_t>& wake) {
  if (files.empty()) return;
  {
    const std::unique_lock<AdaptiveMutex> lock = WalkerLock();
    OfferLocked(files, false, wake);
  }
  WakeWorkers(wake);
}

// With the work lock: the same, at the front when ATFRONT (files searched
// again, which come before later files). The idle workers to wake are
// added to WAKE, for WakeWorkers once the lock is let go.
void ReadAhead::State::OfferLocked(std::vector<EntryPtr>& files, bool atFront, std::vector<uint32_t>& wake) {
  if (workStop) {
    files.clear();
    return;
  }
  for (const EntryPtr& file : files) AssignOptions(*file);
  // Files the run took over or passed by stay here until a worker claims
  // past them, each holding its entry: while workers list and search what
  // they list, that can be most of the walk. The run goes in the walk's
  // order, so they are the first ones.
  while (!claimable.empty() && claimable.front()->state.load() != JobState::Pending) claimable.pop_front();
  if (atFront) {
    claimable.insert(claimable.begin(), std::make_move_iterator(files.begin()),
                     std::make_move_iterator(files.end()));
  } else {
    for (EntryPtr& file : files) claimable.push_back(std::move(file));
  }
  mostClaimable = std::max(mostClaimable, static_cast<int64_t>(claimable.size()));
  // One idle worker per few files: waking them all for a small
  // directory would have most of them find nothing and sleep again. A
  // start costs more than the searches of a few small files, so a new
  // worker is wanted only per claim's worth.
  PickIdle((files.size() + kClaimBatch / 4 - 1) / (kClaimBatch / 4), wake,
           (files.size() + kClaimBatch - 1) / kClaimBatch);
  files.clear();
  WakeExtraIfBacklog(wake);
}

// With the work lock: up to COUNT idle workers, most recently idle first,
// are told to wake and added to WAKE. Of the STARTS workers wanted (COUNT
// when not given), those woken and the steady ones being started (which
// look for work before they sleep) are had already; steady workers not
// started yet are added to WAKE, to be started, for the rest.
void ReadAhead::State::PickIdle(size_t count, std::vector<uint32_t>& wake, size_t starts) {
  starts = std::min(starts, count);
  for (; count > 0 && !idle.empty(); --count) {
    const uint32_t worker = idle.back();
    idle.pop_back();
    sleepers[worker].Set();
    wake.push_back(worker);
    if (starts > 0) --starts;
  }
  starts -= std::min(starts, steadyStarting);
  for (; starts > 0 && steadyStarted < steadyCount && !workStop; --starts) {
    ++steadyStarting;
    wake.push_back(kStartWorker | static_cast<uint32_t>(steadyStarted++));
  }
}

// Without the work lock: a wake-up is a system call, and made under the
// lock it kept every other worker waiting for the lock that long; a start
// is several, and takes the lock itself when it fails.
void ReadAhead::State::WakeWorkers(std::vector<uint32_t>& wake) {
  for (const uint32_t worker : wake) {
    if ((worker & kStartWorker) != 0) {
      StartWorker(worker & ~kStartWorker);
    } else {
      sleepers[worker].Wake();
    }
  }
  wake.clear();
}

// Without the work lock: worker INDEX, handed out by PickIdle or
// WakeExtraIfBacklog, begins. When no thread can be had the workers there
// are go on, and the run searches what none of them comes to.
void ReadAhead::State::StartWorker(size_t index) {
  const bool extra = index >= steadyCount;
  try {
    threads.Start([this, index, extra] { Work(index, extra); });
  } catch (const std::system_error&) {
    std::lock_guard<AdaptiveMutex> lock(workMutex);
    if (extra) {
      extraStarting = false;
    } else {
      --steadyStarting;
    }
  }
}

// One extra worker at a time, started when none waits; each that finds
// the backlog still there wakes (or starts) the next. Called with the work
// lock held; a worker to start is added to WAKE.
void ReadAhead::State::WakeExtraIfBacklog(std::vector<uint32_t>& wake) {
  if (Unclaimed() < kBacklog) return;
  if (idleExtras > 0) {
    extrasWake.notify_one();
  } else if (!extraStarting && extrasStarted < workerCount && !workStop) {
    extraStarting = true;
    wake.push_back(kStartWorker | static_cast<uint32_t>(extrasStarted++));
  }
}

// Called with the work lock held: claims up to kClaimBatch pending files,
// the first in the walk's order, fewer while few wait, so that idle
// workers share them.
void ReadAhead::State::Claim(std::vector<EntryPtr>& claimed) {
  const size_t wanted =
      std::clamp<size_t>(claimable.size() / (2 * workerCount), kClaimBatch / 4, kClaimBatch);
  while (!claimable.empty() && claimed.size() < wanted) {
    EntryPtr entry = std::move(claimable.front());
    claimable.pop_front();
    if (entry->state.load() != JobState::Pending) continue;
    AssignOptions(*entry);
    entry->heldByWorkers.fetch_add(1);
    if (Move(entry->state, JobState::Pending, JobState::Claimed)) {
      claimed.push_back(std::move(entry));
    } else {
      entry->heldByWorkers.fetch_sub(1, std::memory_order_release);
    }
  }
}

// Takes over up to half of what another worker claimed and has not begun,
// the files nearest the run first: the run otherwise comes to them before
// their worker does and searches them itself, on the thread everyone
// waits for. Called with the work lock held.
void ReadAhead::State::Steal(size_t self, std::vector<EntryPtr>& claimed) {
  for (size_t other = 0; other < batches.size() && claimed.empty(); ++other) {
    if (other == self) continue;
    const std::vector<EntryPtr>& batch = batches[other];
    size_t waiting = 0;
    for (const EntryPtr& entry : batch) waiting += entry->state.load() == JobState::Claimed;
    for (size_t index = 0, taken = 0; index < batch.size() && taken < waiting / 2; ++index) {
      const EntryPtr& entry = batch[index];
      if (entry->state.load() != JobState::Claimed) continue;
      entry->heldByWorkers.fetch_add(1);
      claimed.push_back(entry);
      ++taken;
    }
  }
}

void ReadAhead::State::Work(size_t self, bool extra) {
  if (!keepDirectoryFds) TakeOwnDescriptors();
  FileSearcher searcher;
  FolderAt folders;  // a claim's files are mostly of one folder
  searcher.SetCancel(&stopNow);  // a huge binary file does not hold up Stop
  NameCollation collation;
  std::vector<EntryPtr>& claimed = batches[self];
  ListingPtr toList;
  std::vector<uint32_t> wake;
  std::unique_lock<AdaptiveMutex> lock(workMutex);
  if (extra) {
    extraStarting = false;
  } else {
    --steadyStarting;
  }
  const auto foundWork = [&] {
    if (workStop) return true;
    // Listing first, up to the bound of what is listed ahead: a listing
    // costs a little of one directory's searches, and the walker, and so
    // every worker, is held up by a directory not yet listed.
    if (ListingWanted()) {
      toList = TakeListingTask();
      if (toList) return true;
    }
    if (extra && Unclaimed() < kBacklog) return false;
    Claim(claimed);
    if (extra) claimedByExtras += static_cast<int64_t>(claimed.size());
    if (claimed.empty()) Steal(self, claimed);
    if (!claimed.empty()) return true;
    if (ListingWanted()) toList = TakeListingTask();
    return toList != nullptr;
  };
  while (true) {
    if (extra) {
      ++idleExtras;
      extrasWake.wait(lock, foundWork);
      --idleExtras;
      if (!workStop) WakeExtraIfBacklog(wake);
    } else {
      while (!foundWork()) {
        Sleeper& sleeper = sleepers[self];
        sleeper.Arm();
        idle.push_back(static_cast<uint32_t>(self));
        lock.unlock();
        sleeper.Sleep();
        lock.lock();
      }
    }
    if (workStop) return;
    if (toList) {
      const ListingPtr listing = std::move(toList);
      lock.unlock();
      std::vector<ListingPtr> children =
          Subdirectories(listing, ListInto(*listing, collation, &searcher));
      lock.lock();
      Published(listing, children, true, wake);
      if (!wake.empty() || !children.empty()) {  // children left: the walk moved on
        lock.unlock();
        WakeWorkers(wake);
        children.clear();
        lock.lock();
      }
      continue;
    }
    lock.unlock();
    WakeWorkers(wake);
    // Read without the lock; changed only under it, by this thread.
    for (const EntryPtr& entry : claimed) {
      if (!stopNow.load()) Search(searcher, folders, *entry);
      entry->heldByWorkers.fetch_sub(1, std::memory_order_release);
    }
    lock.lock();
    claimed.clear();
  }
}

// Searches one claimed file and hands the result over, unless the run
// took it over or dropped it meanwhile.
void ReadAhead::State::Search(FileSearcher& searcher, FolderAt& folders, Entry& entry) {
  if (!Move(entry.state, JobState::Claimed, JobState::InProgress)) return;
  bool handled = true;
  try {
    const auto announce = [this, &entry](const std::string&) {
      entry.searching = true;
      WakeRunFor(entry);
    };
    entry.result = searcher.Handle(entry.path, folders.At(entry.path), *entry.options, announce);
  } catch (...) {
    handled = false;
  }
  Move(entry.state, JobState::InProgress, handled ? JobState::Done : JobState::Failed);
  WakeRunFor(entry);
}

// A worker's file changed: wakes the run if it sleeps for that file.
void ReadAhead::State::WakeRunFor(const Entry& entry) {
  if (runWaitsFor.load() != &entry) return;
  handOff.fetch_add(1);
  FutexWake(handOff, 1);
}

}  // namespace gleaner
