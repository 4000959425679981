// What the read-ahead's threads share, and which lock guards each part of
// it. Internal to the read-ahead; its parts, each in a file of its own:
//   readahead.cpp          the run's side: ReadAhead's calls, the run
//                          finding its entries and waiting for them
//   readahead_queue.cpp    the queue between the walker and the run: its
//                          bound, its batches, the run's window, the run's
//                          options followed
//   readahead_walker.cpp   the walker: each planned walk in the scanner's
//                          order, made into entries
//   readahead_listing.cpp  the directories listed ahead of the walker
//   readahead_workers.cpp  the files waiting to be claimed, and the workers
//
// The queue holds entries (a directory entered, a file, the end of a walk)
// in walk order, appended by the walker a directory at a time and consumed
// from the front by the run; workers claim file entries a few at a time and
// search them in between.
//
// The walker lists nothing itself unless it comes to a directory first:
// each directory listed is a listing (its sorted names, its descriptor for
// a while), its subdirectories queued to be listed in turn in the walk's
// order, so that workers list in about the walk's order and one walker
// thread only makes entries. The worker that lists a directory also
// searches its first files, and the walker makes their entries done.
//
// Two locks. The queue's lock (mutex) is the run's and the walker's: the
// queue, the plan and the run's options. The work lock (workMutex) is the
// workers': the files waiting to be claimed, the listings and the options
// files are searched with. With one lock for both, workers claiming and
// listing held up the walker and the run, on whom every worker waits. The
// queue's lock is taken before the work lock, never after.
//
// Searches run without either, and an entry's state is atomic, so a worker
// hands a result over by publishing Done and the run reads it without a
// lock: the run copies a window of entry pointers under the queue's lock
// and then consumes them one by one, taking the lock again only when the
// window is used up. The walker is woken when the queue has drained to
// half its bound, workers only when some are idle, and the run only while
// it waits for the walker (it also looks every half millisecond); for a
// file under way it sleeps on a futex word the worker wakes only for that
// file. Workers claim up to 32 files per lock. On small files, lock and
// wake-up traffic per file would cost more than the searches; on a loaded
// machine a thread descheduled while holding a lock stalls everyone, so the
// locks are taken as rarely as possible.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/search/folder_at.h"
#include "core/search/kept_threads.h"
#include "core/search/perfile.h"
#include "core/search/readahead.h"
#include "core/search/readahead_listing.h"
#include "core/threads/adaptive_mutex.h"
#include "core/threads/sleeper.h"
#include "core/walk/name_list.h"

namespace gleaner::readahead_internal {

// Directories listed ahead of the walker, at most.
constexpr size_t kListingsAhead = 512;

// In a list of workers to wake: a worker not started yet, to be started.
constexpr uint32_t kStartWorker = uint32_t{1} << 31;

enum class EntryKind { Directory, File, WalkEnd };

enum class JobState {
  Pending,     // waiting for a worker
  Claimed,     // in a worker's batch, not begun; options are set
  InProgress,  // a worker searches it
  Done,        // result and options are set
  Failed,      // the search threw; the run handles the file
  Dropped,     // no longer wanted; a worker's result is thrown away
  LeftToRun,   // the run took the file before any worker
};

struct Entry {
  EntryKind kind = EntryKind::File;
  uint64_t walk = 0;
  std::string path;
  std::shared_ptr<const ReadAheadWalk> walkSpec;
  // Pending -> Claimed by a worker's claim (under the work lock, options
  // written first); Claimed -> InProgress by that worker as it begins;
  // InProgress -> Done/Failed by that worker after it wrote the result;
  // Pending or Claimed -> LeftToRun and any -> Dropped by the run; Done ->
  // Pending by the run (under both locks) when the options changed. The run
  // so takes over a file a worker has not begun instead of waiting for it.
  std::atomic<JobState> state{JobState::Pending};
  std::shared_ptr<const FileSearchOptions> options;
  FileResult result;
  std::atomic<bool> searching{false};  // the worker is past the kind test
  // In a worker's claim: the walker makes the entry new again only once
  // the worker let it go (a release the walker acquires), not on the
  // pointer's count alone, which orders nothing.
  std::atomic<int> heldByWorkers{0};
  bool subdirectoriesLeftOut = false;  // a directory the walker did not descend from
  size_t subdirectories = 0;           // a directory's, as listed
  std::shared_ptr<const NameTally> skipped;  // a directory's, as its rules left out
  int openError = 0;  // a directory's that could not be opened (errno)
};
using EntryPtr = std::shared_ptr<Entry>;

struct PlannedWalk {
  uint64_t id = 0;
  std::shared_ptr<const ReadAheadWalk> walk;
};

// Moves STATE from FROM to TO; false when it held something else.
inline bool Move(std::atomic<JobState>& state, JobState from, JobState to) {
  return state.compare_exchange_strong(from, to);
}

// Everything but the zip context, which comes with each walk.
bool SameSearchOptions(const FileSearchOptions& a, const FileSearchOptions& b);

}  // namespace gleaner::readahead_internal

namespace gleaner {

struct ReadAhead::State {
  using Entry = readahead_internal::Entry;
  using EntryPtr = readahead_internal::EntryPtr;
  using EntryKind = readahead_internal::EntryKind;
  using JobState = readahead_internal::JobState;
  using PlannedWalk = readahead_internal::PlannedWalk;
  using Listing = readahead_internal::Listing;
  using ListingPtr = readahead_internal::ListingPtr;

  std::mutex mutex;  // the queue's lock
  AdaptiveMutex workMutex;  // the work lock
  std::condition_variable_any extrasWake;   // files piling up, or stop (work lock)
  std::condition_variable walkerWake;   // room, a plan, a walk given up, or stop
  std::condition_variable runWake;      // stop, or what the run waits for
  std::atomic<bool> runWaiting{false};  // the run waits in runWake
  // The file the run sleeps for on handOff, which the worker that finishes
  // it (or announces it as searched) bumps and wakes.
  std::atomic<const Entry*> runWaitsFor{nullptr};
  std::atomic<uint32_t> handOff{0};

  size_t filesAhead = kDefaultFilesAhead;
  bool stop = false;
  std::atomic<bool> stopNow{false};  // stop, for workers between two files
  size_t workerCount = 1;
  FileSearchOptions options;  // the run's latest
  std::atomic<bool> includeSubdirectories{true};  // the box as the run read it last

  // Under the work lock: files appended and not yet claimed, in the walk's
  // order (some no longer pending: the run took them, or dropped them);
  // the options files are searched with, made once per walk and options;
  // the workers waiting for work.
  bool workStop = false;
  std::deque<EntryPtr> claimable;
  std::vector<std::vector<EntryPtr>> batches;  // each worker's claim, read by others under the work lock
  FileSearchOptions workOptions;
  std::shared_ptr<const ReadAheadWalk> optionsWalk;
  std::shared_ptr<const FileSearchOptions> walkOptions;
  // The steady workers that sleep for work, each on its own word
  // (core/threads/sleeper.h).
  std::vector<uint32_t> idle;
  std::unique_ptr<Sleeper[]> sleepers;
  size_t idleExtras = 0;  // workers beyond the steady ones, waiting for a backlog
  // Workers are started as work appears for them, not all at the run's
  // start: a small tree needs one or two, and every thread started costs
  // the run its start and the address-space changes every other thread
  // takes part in. Workers below steadyCount are the steady ones; the
  // counts are of those started (or being started), the indexes handed
  // out in order.
  size_t steadyCount = 1;
  size_t steadyStarted = 0;
  size_t extrasStarted = 0;      // counted from steadyCount
  size_t steadyStarting = 0;     // started, not yet at their first look for work
  bool extraStarting = false;
  int64_t claimedByExtras = 0;
  int64_t mostClaimable = 0;
  std::atomic<int64_t> searchedAsListed{0};  // the walker's count, read by Statistics

  // Not yet popped; the front entries up to `consumed` are the run's own
  // and popped the next time it takes the lock.
  std::deque<EntryPtr> entries;

  // Entries the run is done with, freed by the walker, which made them,
  // outside the lock: freed on the run's thread, each entry and path went
  // back to the walker's arena under that arena's lock, which held up the
  // walker every worker waits for.
  std::vector<EntryPtr> doneWith;

  // Under the work lock, the listing ahead of the walker's walk (listWalk):
  // queued listings, the first in the walk's order on top (with several workers listing at
  // once, a stack would list a later sibling's subtree before an earlier
  // one's, which the walker then lists itself), those the walker has not
  // taken by path, and how many of them are listed.
  std::atomic<int> keptFds{0};  // before the listings, which count down on it
  // Threads with descriptor tables of their own cannot open through one
  // another's descriptors, so none is kept where they have them.
  bool keepDirectoryFds = true;
  uint64_t listWalk = 0;
  std::shared_ptr<const ReadAheadWalk> listSpec;
  std::priority_queue<ListingPtr, std::vector<ListingPtr>, readahead_internal::LaterInTheWalk> listQueue;
  std::unordered_map<std::string, ListingPtr> listings;
  size_t listingsAhead = 0;  // listed or under way by a worker, not taken
  size_t namesAhead = 0;     // their files
  const Listing* walkerWaitsFor = nullptr;
  std::condition_variable_any listedWake;  // the listing the walker waits for, or stop

  std::deque<PlannedWalk> walkerPlan;  // not yet begun by the walker
  std::deque<PlannedWalk> runPlan;     // not yet begun by the run
  uint64_t nextWalkId = 1;
  uint64_t runWalk = 0;      // the walk the run is in
  uint64_t endedWalk = 0;    // a walk the run ended after one directory
  uint64_t walkerWalk = 0;   // the walk the walker adds entries of, 0 for none
  bool walkerWaiting = false;  // the walker waits for room
  size_t walkerBatch = 0;      // for a batch of this many entries
  ReadAhead::Counts counts;

  // The run's side, touched by the run alone.
  std::vector<Entry*> window;  // entries[consumed..] as last copied
  size_t consumed = 0;         // front entries the run is done with
  bool inDirectory = false;    // the run's directory was found in the queue
  Entry* listed = nullptr;     // the file Next gave last, until the run settles

  ThreadGroup threads;  // the walker and the workers

  // ------------------------------------ shared, small enough to stay here

  bool WalkGivenUp(uint64_t walk) const { return stop || walk < runWalk || walk == endedWalk; }

  // Whether a batch of COUNT entries may be appended now.
  bool Fits(size_t count) const { return entries.empty() || entries.size() + count <= filesAhead; }

  // The run passes the entry by: it is not wanted any more.
  static void Drop(Entry& entry) { entry.state = JobState::Dropped; }

  // The work lock as the walker takes it (AdaptiveMutex::lockPatiently).
  std::unique_lock<AdaptiveMutex> WalkerLock() {
    workMutex.lockPatiently();
    return std::unique_lock<AdaptiveMutex>(workMutex, std::adopt_lock);
  }

  // Called with the work lock held: whether a worker is to list before it
  // searches.
  bool ListingWanted() const {
    return !listQueue.empty() && listingsAhead < readahead_internal::kListingsAhead &&
           namesAhead < filesAhead * 2;
  }

  // ----------------------------------- the queue (readahead_queue.cpp)

  void Append(std::vector<EntryPtr>& batch, std::vector<EntryPtr>& files);
  void Settle();
  void WakeWalkerIfRoom();
  void Refill();
  bool MoreMayCome() const;
  void PopWalksBefore(uint64_t walk);
  void OptionsChanged(const FileSearchOptions& latest);

  // ------------------------------------------ the run's side (readahead.cpp)

  void Follow(const FileSearchOptions& latest);
  template <class Ready>
  void WaitForRun(std::unique_lock<std::mutex>& lock, Ready ready,
                  const std::function<void()>& whileWaiting);
  template <class StopAt, class Closes>
  std::optional<size_t> Find(StopAt stopAt, Closes closes, const std::function<void()>& whileWaiting);
  void Consume(size_t count);
  template <class Announce>
  void WaitForWorker(const Entry& entry, bool& announced, Announce announce,
                     const std::function<void()>& whileWaiting);
  std::optional<FileResult> TakeEntry(Entry& entry, const std::string& path,
                                     const FileSearchOptions& options,
                                     const std::function<void(const std::string&)>& onSearching,
                                     const std::function<void()>& whileWaiting);

  // --------------------------------------- the walker (readahead_walker.cpp)

  static EntryPtr MakeEntry(std::vector<EntryPtr>& spare, EntryKind kind, uint64_t walk,
                            const std::string& path, const std::shared_ptr<const ReadAheadWalk>& spec);
  void WalkAhead();
  void Walk(const PlannedWalk& planned);
  void HandOverFound(Listing& listing, size_t index, Entry& file);
  void GiveUpIfUnwanted(uint64_t id, bool& givenUp);

  // ------------------------------ the listing ahead (readahead_listing.cpp)

  ListingPtr TakeListingTask();
  bool ListInto(Listing& listing, const NameCollation& collation, FileSearcher* searcher = nullptr);
  void SearchListed(Listing& listing, int fd, FileSearcher& searcher,
                    const std::shared_ptr<const FileSearchOptions>& options);
  static std::vector<ListingPtr> Subdirectories(const ListingPtr& listing, bool subdirectories);
  void Published(const ListingPtr& listing, std::vector<ListingPtr>& children, bool byWorker,
                 std::vector<uint32_t>& wake);
  ListingPtr TakeListing(uint64_t walk, const std::string& path, const ListingPtr& parent,
                         std::string_view name, uint32_t index, const NameCollation& collation);
  void ListWalk(uint64_t walk, const std::shared_ptr<const ReadAheadWalk>& spec);

  // ------------------------------------ the workers (readahead_workers.cpp)

  const std::shared_ptr<const FileSearchOptions>& OptionsFor(const std::shared_ptr<const ReadAheadWalk>& spec);
  void AssignOptions(Entry& entry);
  void Offer(std::vector<EntryPtr>& files, std::vector<uint32_t>& wake);
  void OfferLocked(std::vector<EntryPtr>& files, bool atFront, std::vector<uint32_t>& wake);
  void PickIdle(size_t count, std::vector<uint32_t>& wake, size_t starts = SIZE_MAX);
  void WakeWorkers(std::vector<uint32_t>& wake);
  void StartWorker(size_t index);
  size_t Unclaimed() const { return claimable.size(); }
  void WakeExtraIfBacklog(std::vector<uint32_t>& wake);
  void Claim(std::vector<EntryPtr>& claimed);
  void Steal(size_t self, std::vector<EntryPtr>& claimed);
  void Work(size_t self, bool extra);
  void Search(FileSearcher& searcher, FolderAt& folders, Entry& entry);
  void WakeRunFor(const Entry& entry);
};

}  // namespace gleaner
