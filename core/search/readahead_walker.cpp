// The read-ahead's walker: one thread that takes the planned walks in turn
// and walks each in the scanner's order over the listings made ahead
// (readahead_listing.cpp), making an entry for each directory and file and
// handing them to the queue a batch at a time while they fit, then offering
// the files to the workers. It gives a walk up as soon as the run no longer
// wants it. Entries the run is done with come back to it to be made new.
#include "core/search/readahead_state.h"

#include <climits>

#include "core/files/own_descriptors.h"
#include "core/walk/treescan.h"

namespace gleaner {
namespace {

// Entries the walker hands over at once.
constexpr size_t kWalkerBatch = 256;

}  // namespace

using namespace readahead_internal;

// A new entry, or one the run is done with made new again (SPARE): on
// small files making and freeing an entry and its path per file cost the
// walker, on whom every worker waits, a good part of its time.
EntryPtr ReadAhead::State::MakeEntry(std::vector<EntryPtr>& spare, EntryKind kind, uint64_t walk,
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
    entry->skipped.reset();
    entry->openError = 0;
  }
  entry->kind = kind;
  entry->walk = walk;
  entry->path = path;
  if (entry->walkSpec != spec) entry->walkSpec = spec;  // a spare entry of the walk has it
  return entry;
}

void ReadAhead::State::WalkAhead() {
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
void ReadAhead::State::Walk(const PlannedWalk& planned) {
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
    directory.skipped = listing->skipped;
    directory.openError = listing->openError;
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
void ReadAhead::State::HandOverFound(Listing& listing, size_t index, Entry& file) {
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

// Called with the queue's lock held: once the run no longer wants walk ID,
// the walker adds nothing more to it.
void ReadAhead::State::GiveUpIfUnwanted(uint64_t id, bool& givenUp) {
  givenUp = WalkGivenUp(id);
  if (givenUp && walkerWalk == id) walkerWalk = 0;
}

}  // namespace gleaner
