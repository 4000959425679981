// The read-ahead's queue: entries (a directory entered, a file, the end of a
// walk) in walk order, appended by the walker a directory at a time and
// consumed from the front by the run; workers claim file entries a few at a
// time and search them in between.
//
// The walker lists nothing itself unless it comes to a directory first:
// each directory listed is a listing (its sorted names, its descriptor for
// a while), its subdirectories queued to be listed in turn, last first, so
// that workers list in about the walk's order and one walker thread only
// makes entries. On the kernel source the one walker that listed every
// directory itself paced all workers. The worker that lists a directory
// also searches its first files, and the walker makes their entries done.
//
// Two locks. The queue's lock is the run's and the walker's: the queue, the
// plan and the run's options. The work lock is the workers': the files
// waiting to be claimed, the listings and the options files are searched
// with. With one lock for all, twelve workers claiming and listing held up
// the walker and the run, on whom every worker waits: on the kernel source
// the walker spent 38 us per directory handing its entries over. The
// queue's lock is taken before the work lock, never after.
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
#include "core/search/readahead.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <queue>
#include <unordered_map>

#include "core/files/cpu_count.h"
#include "core/files/own_descriptors.h"
#include "core/search/folder_at.h"
#include "core/search/kept_threads.h"
#include "core/walk/dir_listing.h"
#include "core/walk/name_list.h"
#include "core/walk/treescan.h"

namespace gleaner {
namespace {

// How long the run waits before it lets the window breathe again, and how
// often it looks for what it waits for.
constexpr auto kWaitSlice = std::chrono::milliseconds(3);
constexpr auto kPollSlice = std::chrono::microseconds(500);
// How long the run looks at a file under way before it sleeps until the
// worker hands it over: a few microseconds, as a wake-up costs about that.
constexpr int kSpinLooks = 256;
// Files a worker claims at once, entries the walker hands over at once, and
// entries the run looks at per lock.
constexpr size_t kClaimBatch = 32;
constexpr size_t kWalkerBatch = 256;
constexpr size_t kRunWindow = 256;
// How many entries must wait beyond the workers' claims before the workers
// beyond the steady ones join in. On small files one walker feeds about
// six workers; more only slowed the walk (their system calls made the
// walker's slower: on 15 cores a literal search of a source tree took 0.45
// s with every worker searching and 0.25 s with six), so the rest search
// only while files pile up, as they do with costly patterns.
constexpr size_t kBacklog = 512;

// Directories listed ahead of the walker, at most; and directory
// descriptors kept open for opening their subdirectories, where threads
// share one table (beyond this, and with tables of their own, a
// subdirectory is opened through its parent's path, the parent checked to
// be the one listed).
constexpr size_t kListingsAhead = 512;
constexpr int kKeptDirectoryFds = 128;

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
  // Pending -> Claimed by a worker's claim (under the mutex, options
  // written first); Claimed -> InProgress by that worker as it begins;
  // InProgress -> Done/Failed by that worker after it wrote the result;
  // Pending or Claimed -> LeftToRun and any -> Dropped by the run; Done ->
  // Pending by the run (under the mutex) when the options changed. The run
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
};
using EntryPtr = std::shared_ptr<Entry>;

bool SameLocale(const DateTimeLocale& a, const DateTimeLocale& b) {
  return a.shortDateFormat == b.shortDateFormat && a.timeFormat == b.timeFormat &&
         a.dateSeparator == b.dateSeparator && a.timeSeparator == b.timeSeparator;
}

// Everything but the zip context, which comes with each walk.
bool SameSearchOptions(const FileSearchOptions& a, const FileSearchOptions& b) {
  return a.caseSensitive == b.caseSensitive && a.searchZip == b.searchZip &&
         a.textFiles == b.textFiles && a.binaryFiles == b.binaryFiles &&
         a.maxMatchLen == b.maxMatchLen && a.pattern == b.pattern &&
         a.dateTimeFormat == b.dateTimeFormat && SameLocale(a.locale, b.locale) &&
         a.legacyEncoding == b.legacyEncoding && a.searchDocuments == b.searchDocuments &&
         a.documentFolder == b.documentFolder && a.documents == b.documents;
}

bool SameWalk(const ReadAheadWalk& a, const ReadAheadWalk& b) {
  return a.directory == b.directory && a.mask == b.mask && a.searchingZips == b.searchingZips &&
         a.currentZip == b.currentZip;
}

bool Searched(FileOutcome outcome) {
  return outcome == FileOutcome::NoMatch || outcome == FileOutcome::Matched;
}

// Moves STATE from FROM to TO; false when it held something else.
bool Move(std::atomic<JobState>& state, JobState from, JobState to) {
  return state.compare_exchange_strong(from, to);
}

struct PlannedWalk {
  uint64_t id = 0;
  std::shared_ptr<const ReadAheadWalk> walk;
};

enum class ListingState {
  Queued,   // waiting for a worker to list it
  Listing,  // a worker or the walker lists it
  Listed,   // its lists are set
};

// One directory of the walker's walk, listed by whichever thread gets to it
// first: the walker only reads it in its order.
struct Listing {
  uint64_t walk = 0;
  std::string path;  // ends in '/'
  std::string name;  // in the parent; empty at the start
  std::shared_ptr<Listing> parent;
  // Its place in the walk: the positions of it and its ancestors among
  // their siblings, so that the walk's order is these in ascending order.
  std::vector<uint32_t> place;
  bool queued = false;  // counted in the parent's unopened
  ListingState state = ListingState::Queued;  // under the mutex
  NameList files;           // sorted, once Listed
  NameList subdirectories;  // sorted, once Listed
  // Kept open while queued subdirectories are still to be opened through it.
  int fd = -1;
  std::atomic<size_t> unopened{0};
  std::atomic<int>* keptFds = nullptr;
  // Its first files as the worker that listed it searched them, by index
  // (none where that failed or the path is too long), with the options
  // FOUNDWITH; the walker hands them over with the files. AWAITED: the
  // walker waits for the listing, so the worker searches no further.
  // Most match nothing and keep their outcome and count alone.
  struct Found {
    bool searched = false;
    FileOutcome outcome = FileOutcome::PassedOver;
    int32_t count = 0;
    uint32_t full = UINT32_MAX;  // the whole result's place in FOUNDFULL
  };
  std::vector<Found> found;
  std::vector<FileResult> foundFull;
  std::shared_ptr<const FileSearchOptions> foundWith;
  std::atomic<bool> awaited{false};
  bool identified = false;  // device and inode were read
  dev_t device = 0;
  ino_t inode = 0;

  void CloseFd() {
    if (fd < 0) return;
    close(fd);
    fd = -1;
    keptFds->fetch_sub(1);
  }
  ~Listing() { CloseFd(); }
};
using ListingPtr = std::shared_ptr<Listing>;

// Orders the queue of listings so that its top comes first in the walk.
struct LaterInTheWalk {
  bool operator()(const ListingPtr& a, const ListingPtr& b) const { return a->place > b->place; }
};

// Opens LISTING's directory: its parent's descriptor when kept, else the
// parent's path once the parent is seen to be the directory listed.
int OpenListing(const Listing& listing) {
  if (!listing.parent) return OpenDirectoryPath(listing.path);
  const Listing& parent = *listing.parent;
  if (listing.queued && parent.fd >= 0) return OpenSubdirectory(parent.fd, listing.name.c_str());
  if (!parent.identified) return -1;
  const int parentFd = OpenDirectoryPath(parent.path);
  struct stat st;
  int fd = -1;
  if (parentFd >= 0 && fstat(parentFd, &st) == 0 && st.st_dev == parent.device && st.st_ino == parent.inode) {
    fd = OpenSubdirectory(parentFd, listing.name.c_str());
  }
  if (parentFd >= 0) close(parentFd);
  return fd;
}

// The futex word the run sleeps on while a worker finishes its file.
long Futex(std::atomic<uint32_t>& word, int operation, uint32_t value, const timespec* timeout) {
  static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
  return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), operation, value, timeout, nullptr, 0);
}

}  // namespace

bool SameFileSearchOptions(const FileSearchOptions& a, const FileSearchOptions& b) {
  return SameSearchOptions(a, b) && a.searchingZips == b.searchingZips &&
         a.currentZip == b.currentZip;
}

int SearchingThreads(int threads) {
  if (threads > 0) return threads;
  return DefaultSearchingThreads(AvailableCpus());
}

int DefaultSearchingThreads(int cpus) {
  constexpr int kEveryCpuUpTo = 8;
  constexpr int kLeftToOthers = 3;
  if (cpus <= kEveryCpuUpTo) return std::max(cpus, 1);
  return std::max(kEveryCpuUpTo, cpus - kLeftToOthers);
}

// A worker's word to sleep on until another sets it (under the work lock)
// and wakes it (after letting the lock go).
struct alignas(64) Sleeper {
  std::atomic<uint32_t> word{0};

  void Sleep() {
    while (word.load(std::memory_order_acquire) == 0) Futex(word, FUTEX_WAIT_PRIVATE, 0, nullptr);
  }
  void Wake() { Futex(word, FUTEX_WAKE_PRIVATE, 1, nullptr); }
};

constexpr int kPatientLooks = 1000;

class AdaptiveMutex {
 public:
  AdaptiveMutex() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ADAPTIVE_NP);
    pthread_mutex_init(&mutex_, &attr);
    pthread_mutexattr_destroy(&attr);
  }
  ~AdaptiveMutex() { pthread_mutex_destroy(&mutex_); }
  void lock() { pthread_mutex_lock(&mutex_); }
  void unlock() { pthread_mutex_unlock(&mutex_); }
  bool try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }
  // For the thread every other waits on: a worker holds the lock a couple
  // of microseconds, and going to sleep behind it costs that thread a
  // wake-up many times as long, so it looks again for a while first.
  void lockPatiently() {
    for (int look = 0; look < kPatientLooks; ++look) {
      if (try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    lock();
  }
 private:
  pthread_mutex_t mutex_;
};

struct ReadAhead::State {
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
  // The steady workers that sleep for work, each on its own word: a
  // condition variable took a lock of its own at every wait and wake, which
  // twelve workers going idle and waking by turns queued up on.
  std::vector<uint32_t> idle;
  std::unique_ptr<Sleeper[]> sleepers;
  size_t idleExtras = 0;  // workers beyond the steady ones, waiting for a backlog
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
  std::priority_queue<ListingPtr, std::vector<ListingPtr>, LaterInTheWalk> listQueue;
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

  // ------------------------------------------------------------ helpers

  bool WalkGivenUp(uint64_t walk) const { return stop || walk < runWalk || walk == endedWalk; }

  // Called with the work lock held: the options the files of walk SPEC
  // are searched with now.
  const std::shared_ptr<const FileSearchOptions>& OptionsFor(const std::shared_ptr<const ReadAheadWalk>& spec) {
    if (!walkOptions || optionsWalk != spec) {
      auto made = std::make_shared<FileSearchOptions>(workOptions);
      made->searchingZips = spec->searchingZips;
      made->currentZip = spec->currentZip;
      walkOptions = std::move(made);
      optionsWalk = spec;
    }
    return walkOptions;
  }

  // The work lock as the walker takes it (AdaptiveMutex::lockPatiently).
  std::unique_lock<AdaptiveMutex> WalkerLock() {
    workMutex.lockPatiently();
    return std::unique_lock<AdaptiveMutex>(workMutex, std::adopt_lock);
  }

  // Called with the work lock held: ENTRY is given the options it is to be
  // searched with. The walker gives them as it offers a file, and a file
  // made from a spare entry of the same walk holds them already, so that a
  // worker's claim seldom touches the count every entry shares: twelve
  // workers taking that count in turn for each file cost more than the
  // claims themselves.
  void AssignOptions(Entry& entry) {
    const std::shared_ptr<const FileSearchOptions>& current = OptionsFor(entry.walkSpec);
    if (entry.options != current) entry.options = current;
  }

  // A new entry, or one the run is done with made new again (SPARE): on
  // small files making and freeing an entry and its path per file cost the
  // walker, on whom every worker waits, a good part of its time.
  static EntryPtr MakeEntry(std::vector<EntryPtr>& spare, EntryKind kind, uint64_t walk,
                            const std::string& path, const std::shared_ptr<const ReadAheadWalk>& spec) {
    EntryPtr entry;
    if (spare.empty()) {
      entry = std::make_shared<Entry>();
    } else {
      entry = std::move(spare.back());
      spare.pop_back();
      entry->state = JobState::Pending;
      entry->result = FileResult();
      entry->searching = false;
      entry->subdirectoriesLeftOut = false;
      entry->subdirectories = 0;
    }
    entry->kind = kind;
    entry->walk = walk;
    entry->path = path;
    if (entry->walkSpec != spec) entry->walkSpec = spec;  // a spare entry of the walk has it
    return entry;
  }

  // Called with the queue's lock held: BATCH joins the queue; its files
  // are left in FILES for Offer once the lock is let go.
  void Append(std::vector<EntryPtr>& batch, std::vector<EntryPtr>& files) {
    for (EntryPtr& entry : batch) {
      if (entry->kind == EntryKind::File && entry->state.load() == JobState::Pending) files.push_back(entry);
      entries.push_back(std::move(entry));
    }
    batch.clear();
    if (runWaiting.load()) runWake.notify_one();
    counts.mostAhead = std::max<int64_t>(counts.mostAhead, static_cast<int64_t>(entries.size()));
  }

  // Without either lock: FILES wait to be claimed.
  void Offer(std::vector<EntryPtr>& files, std::vector<uint32_t>& wake) {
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
  void OfferLocked(std::vector<EntryPtr>& files, bool atFront, std::vector<uint32_t>& wake) {
    if (workStop) {
      files.clear();
      return;
    }
    for (const EntryPtr& file : files) AssignOptions(*file);
    // Files the run took over or passed by stay here until a worker claims
    // past them, each holding its entry: while workers list and search
    // what they list, that can be most of the walk (51 MB on four kernel
    // trees, two workers). The run goes in the walk's order, so they are
    // the first ones.
    while (!claimable.empty() && claimable.front()->state.load() != JobState::Pending) claimable.pop_front();
    if (atFront) {
      claimable.insert(claimable.begin(), std::make_move_iterator(files.begin()),
                       std::make_move_iterator(files.end()));
    } else {
      for (EntryPtr& file : files) claimable.push_back(std::move(file));
    }
    mostClaimable = std::max(mostClaimable, static_cast<int64_t>(claimable.size()));
    // One idle worker per few files: waking them all for a small
    // directory would have most of them find nothing and sleep again.
    PickIdle((files.size() + kClaimBatch / 4 - 1) / (kClaimBatch / 4), wake);
    files.clear();
    WakeExtraIfBacklog();
  }

  // With the work lock: up to COUNT idle workers, most recently idle first,
  // are told to wake and added to WAKE.
  void PickIdle(size_t count, std::vector<uint32_t>& wake) {
    for (; count > 0 && !idle.empty(); --count) {
      const uint32_t worker = idle.back();
      idle.pop_back();
      sleepers[worker].word.store(1, std::memory_order_release);
      wake.push_back(worker);
    }
  }

  // Without the work lock: a wake-up is a system call, and made under the
  // lock it kept every other worker waiting for the lock that long.
  void WakeWorkers(std::vector<uint32_t>& wake) {
    for (const uint32_t worker : wake) sleepers[worker].Wake();
    wake.clear();
  }

  // Called with the work lock held: files no worker has looked at yet.
  size_t Unclaimed() const { return claimable.size(); }

  // One extra worker at a time; each that finds the backlog still there
  // wakes the next. Called with the work lock held.
  void WakeExtraIfBacklog() {
    if (idleExtras > 0 && Unclaimed() >= kBacklog) extrasWake.notify_one();
  }

  // ---------------------------------------------------- the run's side
  // Called with the mutex held.

  std::optional<FileResult> TakeEntry(Entry& entry, const std::string& path,
                                     const FileSearchOptions& options,
                                     const std::function<void(const std::string&)>& onSearching,
                                     const std::function<void()>& whileWaiting);

  // Pops what the run consumed; the window is then empty.
  void Settle() {
    listed = nullptr;
    for (; consumed > 0; --consumed) {
      doneWith.push_back(std::move(entries.front()));
      entries.pop_front();
    }
    window.clear();
    WakeWalkerIfRoom();
  }

  // Whether a batch of COUNT entries may be appended now.
  bool Fits(size_t count) const { return entries.empty() || entries.size() + count <= filesAhead; }

  // Wakes a walker waiting for room once its batch fits. Until the walker
  // runs again, the run must not take its waiting for a walk that has
  // nothing more to add.
  void WakeWalkerIfRoom() {
    if (!walkerWaiting || !Fits(walkerBatch)) return;
    walkerWaiting = false;
    walkerWake.notify_one();
  }

  // Settles, then copies the next entries' pointers into the window.
  void Refill() {
    Settle();
    const size_t count = std::min(entries.size(), kRunWindow);
    for (size_t index = 0; index < count; ++index) window.push_back(entries[index].get());
  }

  // Whether the walker may still add entries of the run's walk: it is on
  // that walk and not waiting for room, or has yet to start it.
  bool MoreMayCome() const {
    if (stop) return false;
    if (walkerWalk == runWalk) return !walkerWaiting;
    return std::any_of(walkerPlan.begin(), walkerPlan.end(),
                       [&](const PlannedWalk& planned) { return planned.id == runWalk; });
  }

  // The run passes the entry by: it is not wanted any more.
  static void Drop(Entry& entry) { entry.state = JobState::Dropped; }

  void PopWalksBefore(uint64_t walk) {
    Settle();
    while (!entries.empty() && entries.front()->walk < walk) {
      Drop(*entries.front());
      doneWith.push_back(std::move(entries.front()));
      entries.pop_front();
    }
    WakeWalkerIfRoom();
  }

  // The run's options at the file it is at; the lock only when they changed.
  void Follow(const FileSearchOptions& latest) {
    if (SameFileSearchOptions(options, latest)) return;
    std::lock_guard<std::mutex> lock(mutex);
    OptionsChanged(latest);
  }

  // Files already searched with other options are searched again.
  // The run's own entries stay: the one it handles may be among them.
  // Called with the queue's lock held; takes the work lock.
  void OptionsChanged(const FileSearchOptions& latest) {
    options = latest;
    std::lock_guard<AdaptiveMutex> work(workMutex);
    workOptions = latest;
    walkOptions.reset();
    std::vector<EntryPtr> redo;
    for (size_t index = consumed; index < entries.size(); ++index) {
      Entry& entry = *entries[index];
      if (entry.kind != EntryKind::File || entry.state.load() != JobState::Done) continue;
      if (SameSearchOptions(*entry.options, options)) continue;
      if (!Move(entry.state, JobState::Done, JobState::Pending)) continue;
      entry.searching = false;
      ++counts.searchedAgain;
      redo.push_back(entries[index]);
    }
    std::vector<uint32_t> wake;
    OfferLocked(redo, true, wake);
    WakeWorkers(wake);  // under the lock, but rare: only when the options changed
  }

  // The run's wait: READY is tested under the lock; between looks the lock
  // is let go, and every few milliseconds WHILEWAITING runs.
  template <class Ready>
  void WaitForRun(std::unique_lock<std::mutex>& lock, Ready ready,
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
  std::optional<size_t> Find(StopAt stopAt, Closes closes, const std::function<void()>& whileWaiting) {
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
  void Consume(size_t count) {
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
  void WaitForWorker(const Entry& entry, bool& announced, Announce announce,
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
#if defined(__x86_64__) || defined(__i386__)
        if (!settled) __builtin_ia32_pause();
#endif
      }
      if (settled) continue;
      runWaitsFor.store(&entry);
      const uint32_t seen = handOff.load();
      if (!changed()) {
        const auto left = breathe - std::chrono::steady_clock::now();
        const auto nanoseconds = std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count());
        const timespec slice{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
        Futex(handOff, FUTEX_WAIT_PRIVATE, seen, &slice);
      }
      runWaitsFor.store(nullptr);
      if (std::chrono::steady_clock::now() >= breathe) {
        if (whileWaiting) whileWaiting();
        breathe = std::chrono::steady_clock::now() + kWaitSlice;
      }
    }
  }

  // A worker's file changed: wakes the run if it sleeps for that file.
  void WakeRunFor(const Entry& entry) {
    if (runWaitsFor.load() != &entry) return;
    handOff.fetch_add(1);
    Futex(handOff, FUTEX_WAKE_PRIVATE, 1, nullptr);
  }

  // ------------------------------------------------------------ threads

  // Called with the work lock held: claims up to kClaimBatch pending files,
  // the first in the walk's order, fewer while few wait, so that idle
  // workers share them.
  void Claim(std::vector<EntryPtr>& claimed) {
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
  void Steal(size_t self, std::vector<EntryPtr>& claimed) {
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

  void Work(size_t self, bool extra) {
    if (!keepDirectoryFds) TakeOwnDescriptors();
    FileSearcher searcher;
    FolderAt folders;  // a claim's files are mostly of one folder
    searcher.SetCancel(&stopNow);  // a huge binary file does not hold up Stop
    NameCollation collation;
    std::vector<EntryPtr>& claimed = batches[self];
    ListingPtr toList;
    std::vector<uint32_t> wake;
    std::unique_lock<AdaptiveMutex> lock(workMutex);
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
        if (!workStop) WakeExtraIfBacklog();
      } else {
        while (!foundWork()) {
          Sleeper& sleeper = sleepers[self];
          sleeper.word.store(0, std::memory_order_relaxed);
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
      // Read without the lock; changed only under it, by this thread.
      for (const EntryPtr& entry : claimed) {
        if (!stopNow.load()) Search(searcher, folders, *entry);
        entry->heldByWorkers.fetch_sub(1, std::memory_order_release);
      }
      lock.lock();
      claimed.clear();
    }
  }

  // ------------------------------------------------- the listing ahead
  // Called with the work lock held unless said otherwise.

  bool ListingWanted() const {
    return !listQueue.empty() && listingsAhead < kListingsAhead && namesAhead < filesAhead * 2;
  }

  // The queued listing of the walker's walk the walk comes to first.
  ListingPtr TakeListingTask() {
    while (!listQueue.empty()) {
      ListingPtr listing = listQueue.top();
      listQueue.pop();
      if (listing->walk != listWalk || listing->state != ListingState::Queued) continue;
      listing->state = ListingState::Listing;
      ++listingsAhead;
      return listing;
    }
    return nullptr;
  }

  // Without the mutex: opens and lists LISTING, sorted, and with a
  // worker's SEARCHER searches its first files (SearchListed). Whether its
  // subdirectories are to be listed ahead (the box as read now) is the
  // answer; the box and the mask are those of the walk under way.
  bool ListInto(Listing& listing, const NameCollation& collation, FileSearcher* searcher = nullptr) {
    std::shared_ptr<const ReadAheadWalk> spec;
    std::shared_ptr<const FileSearchOptions> options;
    {
      std::lock_guard<AdaptiveMutex> lock(workMutex);
      if (listing.walk == listWalk) spec = listSpec;
      if (spec && searcher) options = OptionsFor(spec);
    }
    const bool subdirectories = includeSubdirectories.load();
    const int fd = spec ? OpenListing(listing) : -1;
    if (listing.queued && listing.parent && listing.parent->unopened.fetch_sub(1) == 1) {
      listing.parent->CloseFd();
    }
    if (fd >= 0) {
      struct stat st;
      if (fstat(fd, &st) == 0) {
        listing.identified = true;
        listing.device = st.st_dev;
        listing.inode = st.st_ino;
      }
      ListDirectory(fd, spec->mask, listing.files, listing.subdirectories);
      listing.files.Sort(collation);
      listing.subdirectories.Sort(collation);
      if (options) SearchListed(listing, fd, *searcher, options);
      // Kept for the subdirectories while few are held: each then costs one
      // openat instead of a path walk and a check.
      const bool keep = keepDirectoryFds && subdirectories && !listing.subdirectories.empty();
      if (keep && keptFds.fetch_add(1) < kKeptDirectoryFds) {
        listing.fd = fd;
      } else {
        if (keep) keptFds.fetch_sub(1);
        close(fd);
      }
    }
    return subdirectories;
  }

  // Without the mutex: the worker that just listed LISTING searches its
  // first files through the directory's descriptor FD, while the walker
  // does not wait for the listing, at most a quarter of the entries held
  // ahead. Their names and the directory are fresh in every cache, no file
  // is claimed, and each opens by its name alone: a literal search of a
  // source tree took 8-12% less time on two CPUs, and an eighth less CPU
  // on fifteen.
  void SearchListed(Listing& listing, int fd, FileSearcher& searcher,
                    const std::shared_ptr<const FileSearchOptions>& options) {
    const size_t count = std::min(listing.files.size(), std::max<size_t>(filesAhead / 4, 1));
    listing.found.resize(count);
    std::string path;
    for (size_t index = 0; index < count; ++index) {
      if (stopNow.load() || listing.awaited.load(std::memory_order_relaxed)) break;
      path.assign(listing.path).append(listing.files[index]);
      if (path.size() >= PATH_MAX) continue;  // the run's, as the walker says
      FileResult result;
      try {
        result = searcher.Handle(path, FileAt{fd, path.c_str() + listing.path.size()}, *options, nullptr);
      } catch (...) {
        continue;  // left to the run
      }
      Listing::Found& found = listing.found[index];
      found.searched = true;
      found.outcome = result.outcome;
      found.count = result.count;
      if (result.outcome == FileOutcome::Matched || !result.unreadable.empty()) {
        found.full = static_cast<uint32_t>(listing.foundFull.size());
        listing.foundFull.push_back(std::move(result));
      }
    }
    listing.foundWith = options;
  }

  // Without the mutex: the listings of LISTING's subdirectories, to be
  // queued (made outside the lock, which every worker takes).
  static std::vector<ListingPtr> Subdirectories(const ListingPtr& listing, bool subdirectories) {
    std::vector<ListingPtr> children;
    if (!subdirectories) return children;
    const NameList& names = listing->subdirectories;
    children.reserve(names.size());
    for (size_t index = 0; index < names.size(); ++index) {
      auto child = std::make_shared<Listing>();
      child->walk = listing->walk;
      child->name.assign(names[index]);
      child->path.reserve(listing->path.size() + child->name.size() + 1);
      child->path.append(listing->path).append(child->name).push_back('/');
      child->parent = listing;
      child->place.reserve(listing->place.size() + 1);
      child->place = listing->place;
      child->place.push_back(static_cast<uint32_t>(index));
      child->queued = true;
      child->keptFds = listing->keptFds;
      children.push_back(std::move(child));
    }
    return children;
  }

  // LISTING is listed: a worker's waits for the walker, and its
  // subdirectories' listings CHILDREN are queued to be listed in turn
  // (left to the caller to free when the walk moved on). The idle workers
  // to wake once the lock is let go are added to WAKE.
  void Published(const ListingPtr& listing, std::vector<ListingPtr>& children, bool byWorker,
                 std::vector<uint32_t>& wake) {
    listing->state = ListingState::Listed;
    if (walkerWaitsFor == listing.get()) listedWake.notify_one();
    if (listing->walk != listWalk || workStop) return;
    if (byWorker) namesAhead += listing->files.size();
    if (children.empty()) return;
    listing->unopened = children.size();
    for (ListingPtr& child : children) {
      listQueue.push(child);
      listings.insert_or_assign(child->path, std::move(child));
    }
    PickIdle(children.size(), wake);
    children.clear();
  }

  // The walker's listing of PATH (a subdirectory NAME of PARENT, or the
  // walk's start): taken from what was listed ahead, waited for when a
  // worker lists it, else listed here. Null when stopped while waiting.
  ListingPtr TakeListing(uint64_t walk, const std::string& path, const ListingPtr& parent,
                         std::string_view name, uint32_t index, const NameCollation& collation) {
    ListingPtr listing;
    std::vector<uint32_t> wake;
    {
      std::unique_lock<AdaptiveMutex> lock = WalkerLock();
      const auto found = listings.find(path);
      if (found != listings.end() && found->second->walk == walk) {
        listing = std::move(found->second);
        listings.erase(found);
        if (listing->state == ListingState::Listing) {
          walkerWaitsFor = listing.get();
          listing->awaited.store(true, std::memory_order_relaxed);
          listedWake.wait(lock, [&] { return workStop || listing->state == ListingState::Listed; });
          walkerWaitsFor = nullptr;
          if (listing->state != ListingState::Listed) return nullptr;
        }
        if (listing->state == ListingState::Listed) {
          --listingsAhead;
          namesAhead -= std::min(namesAhead, listing->files.size());
          if (ListingWanted()) PickIdle(1, wake);
          lock.unlock();
          WakeWorkers(wake);
          return listing;
        }
      } else {
        listing = std::make_shared<Listing>();
        listing->walk = walk;
        listing->path = path;
        listing->name.assign(name);
        listing->parent = parent;
        if (parent) {
          listing->place = parent->place;
          listing->place.push_back(index);
        }
        listing->keptFds = &keptFds;
      }
      listing->state = ListingState::Listing;
    }
    std::vector<ListingPtr> children = Subdirectories(listing, ListInto(*listing, collation));
    {
      const std::unique_lock<AdaptiveMutex> lock = WalkerLock();
      Published(listing, children, false, wake);
    }
    WakeWorkers(wake);
    return listing;
  }

  // The listing ahead follows walk WALK (0: none) from its start.
  void ListWalk(uint64_t walk, const std::shared_ptr<const ReadAheadWalk>& spec) {
    std::vector<ListingPtr> dropped;  // closed after the lock
    decltype(listQueue) queue;
    {
      std::lock_guard<AdaptiveMutex> lock(workMutex);
      listWalk = walk;
      listSpec = spec;
      queue.swap(listQueue);
      for (auto& [path, listing] : listings) dropped.push_back(std::move(listing));
      listings.clear();
      listingsAhead = 0;
      namesAhead = 0;
    }
  }
  // Searches one claimed file and hands the result over, unless the run
  // took it over or dropped it meanwhile.
  void Search(FileSearcher& searcher, FolderAt& folders, Entry& entry) {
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

  void WalkAhead() {
    if (!keepDirectoryFds) TakeOwnDescriptors();
    while (true) {
      PlannedWalk planned;
      std::vector<EntryPtr> freeing;  // what an earlier walk left, after the lock
      {
        std::unique_lock<std::mutex> lock(mutex);
        walkerWake.wait(lock, [&] { return stop || !walkerPlan.empty(); });
        if (stop) return;
        planned = walkerPlan.front();
        walkerPlan.pop_front();
        walkerWalk = planned.id;
        freeing.swap(doneWith);
      }
      freeing.clear();
      Walk(planned);
    }
  }

  // One planned walk in the scanner's order, over listings that workers
  // made ahead. Entries are handed over a directory (or kWalkerBatch
  // entries) at a time, when there is room; the walk ends early once the
  // run no longer wants it.
  void Walk(const PlannedWalk& planned) {
    const uint64_t id = planned.id;
    std::vector<EntryPtr> batch;
    bool givenUp = false;
    // Batches of at most half the bound (a directory entry may come on
    // top), so that the walker goes on once the run has used up half.
    const size_t batchLimit = std::min(kWalkerBatch, filesAhead / 2);
    std::vector<EntryPtr> spare;
    // Entries no thread holds any more are made new again; an entry whose
    // worker still holds it is left to that worker to free.
    // As many as the queue may hold: the run hands entries back in bursts,
    // and each one not kept was freed and made again.
    const size_t spareLimit = filesAhead + kWalkerBatch;
    const auto keepSpare = [&spare, spareLimit](std::vector<EntryPtr>& done) {
      for (EntryPtr& entry : done) {
        if (spare.size() >= spareLimit) break;
        if (entry.use_count() == 1 && entry->heldByWorkers.load(std::memory_order_acquire) == 0) {
          spare.push_back(std::move(entry));
        }
      }
      done.clear();
    };
    std::vector<EntryPtr> offered;
    std::vector<uint32_t> wake;
    const auto handOver = [&] {
      std::vector<EntryPtr> done;  // made new again after the lock is let go
      {
        std::unique_lock<std::mutex> lock(mutex);
        done.swap(doneWith);
        if (!Fits(batch.size())) {
          walkerWaiting = true;
          walkerBatch = batch.size();
          walkerWake.wait(lock, [&] { return WalkGivenUp(id) || Fits(batch.size()); });
          walkerWaiting = false;
        }
        GiveUpIfUnwanted(id, givenUp);
        if (givenUp) {
          batch.clear();
        } else {
          Append(batch, offered);
        }
      }
      Offer(offered, wake);
      keepSpare(done);
    };
    // The walk in the scanner's order, each directory's listing taken from
    // what was listed ahead: a directory's entry, its files, then its
    // subdirectories' walks; after a directory read with Include
    // subdirectories unticked nothing more is entered.
    NameCollation collation;
    bool keepScanning = true;
    struct Level {
      ListingPtr listing;
      size_t next = 0;
    };
    std::vector<Level> levels;
    std::string path;
    const auto enter = [&](const ListingPtr& parent, std::string_view name, uint32_t index) {
      // Where the scanner processes messages: before every directory.
      if (!batch.empty()) handOver();
      if (givenUp || !keepScanning) {
        keepScanning = false;
        return;
      }
      const bool subdirectories = includeSubdirectories.load();
      {
        std::lock_guard<std::mutex> lock(mutex);
        GiveUpIfUnwanted(id, givenUp);
      }
      if (givenUp) {
        keepScanning = false;
        return;
      }
      if (!subdirectories) keepScanning = false;
      batch.push_back(MakeEntry(spare, EntryKind::Directory, id, path, planned.walk));
      Entry& directory = *batch.back();
      directory.subdirectoriesLeftOut = !subdirectories;
      ListingPtr listing = TakeListing(id, path, parent, name, index, collation);
      if (!listing) {
        givenUp = true;
        keepScanning = false;
        return;
      }
      directory.subdirectories = listing->subdirectories.size();
      const NameList& files = listing->files;
      for (size_t index = 0; index < files.size() && !givenUp; ++index) {
        batch.push_back(MakeEntry(spare, EntryKind::File, id, path, planned.walk));
        Entry& file = *batch.back();
        file.path.append(files[index]);
        // Workers open files through their directory opened by path; one
        // too long for that is the run's, which opens it through the walk's
        // directory descriptor.
        if (file.path.size() >= PATH_MAX) {
          file.state = JobState::LeftToRun;
        } else if (index < listing->found.size() && listing->found[index].searched) {
          HandOverFound(*listing, index, file);
        }
        if (batch.size() >= batchLimit) handOver();
      }
      levels.push_back(Level{std::move(listing), 0});
    };
    const std::string start = WalkStart(planned.walk->directory);
    ListWalk(id, planned.walk);
    path = start;
    enter(nullptr, std::string_view(), 0);
    while (!levels.empty()) {
      Level& level = levels.back();
      const NameList& subdirectories = level.listing->subdirectories;
      if (!keepScanning || level.next >= subdirectories.size()) {
        levels.pop_back();
        continue;
      }
      const uint32_t index = static_cast<uint32_t>(level.next++);
      const std::string_view name = subdirectories[index];
      const ListingPtr parent = level.listing;  // LEVEL may move as levels grow
      path.assign(parent->path).append(name).push_back('/');
      enter(parent, name, index);
    }
    ListWalk(0, nullptr);
    if (!givenUp) {
      batch.push_back(MakeEntry(spare, EntryKind::WalkEnd, id, std::string(), planned.walk));
      handOver();
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (walkerWalk == id) walkerWalk = 0;
    if (runWaiting.load()) runWake.notify_one();
  }

  // The result LISTING's lister found for its file INDEX becomes FILE's
  // (a fresh entry), done.
  void HandOverFound(Listing& listing, size_t index, Entry& file) {
    const Listing::Found& found = listing.found[index];
    if (found.full != UINT32_MAX) {
      file.result = std::move(listing.foundFull[found.full]);
    } else {
      file.result.outcome = found.outcome;
      file.result.count = found.count;
    }
    if (file.options != listing.foundWith) file.options = listing.foundWith;
    file.state = JobState::Done;
    searchedAsListed.fetch_add(1, std::memory_order_relaxed);
  }

  // Called with the mutex held: once the run no longer wants walk ID, the
  // walker adds nothing more to it.
  void GiveUpIfUnwanted(uint64_t id, bool& givenUp) {
    givenUp = WalkGivenUp(id);
    if (givenUp && walkerWalk == id) walkerWalk = 0;
  }
};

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
  try {
    s.threads.Start([&s] { s.WalkAhead(); });
    for (size_t index = 0; index < s.workerCount; ++index) {
      const bool extra = index >= std::max<size_t>(steadyWorkers, 1);
      s.threads.Start([&s, index, extra] { s.Work(index, extra); });
    }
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
