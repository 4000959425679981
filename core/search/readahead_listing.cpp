// The directories listed ahead of the read-ahead's walker: queued in the
// walk's order as their parents are listed, listed by idle workers up to a
// bound (a worker searches the first files of what it listed), and taken by
// the walker as it comes to each; one no worker took yet the walker lists
// itself, one a worker lists now it waits for. Called with the work lock
// held unless said otherwise.
#include "core/search/readahead_listing.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "core/search/readahead_state.h"
#include "core/walk/dir_listing.h"
#include "core/walk/treescan.h"

namespace gleaner {
namespace readahead_internal {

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

}  // namespace readahead_internal

namespace {

// Directory descriptors kept open for opening their subdirectories, where
// threads share one table (beyond this, and with tables of their own, a
// subdirectory is opened through its parent's path, the parent checked to
// be the one listed).
constexpr int kKeptDirectoryFds = 128;

}  // namespace

using namespace readahead_internal;

// The queued listing of the walker's walk the walk comes to first.
ListingPtr ReadAhead::State::TakeListingTask() {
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

// Without the lock: opens and lists LISTING, sorted, and with a worker's
// SEARCHER searches its first files (SearchListed). Whether its
// subdirectories are to be listed ahead (the box as read now) is the
// answer; the box and the mask are those of the walk under way.
bool ReadAhead::State::ListInto(Listing& listing, const NameCollation& collation, FileSearcher* searcher) {
  std::shared_ptr<const ReadAheadWalk> spec;
  std::shared_ptr<const FileSearchOptions> options;
  {
    std::lock_guard<AdaptiveMutex> lock(workMutex);
    if (listing.walk == listWalk) spec = listSpec;
    if (spec && searcher) options = OptionsFor(spec);
  }
  const bool subdirectories = includeSubdirectories.load();
  errno = 0;
  const int fd = spec ? OpenListing(listing) : -1;
  // A listing whose parent was not identified has no error of its own.
  if (spec && fd < 0) listing.openError = errno;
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
    if (spec->rules) {
      NameTally tally;
      listing.rules = spec->rules->Enter(listing.parent ? listing.parent->rules : nullptr, fd, listing.path, tally);
      spec->rules->Filter(listing.rules.get(), listing.path, listing.files, listing.subdirectories, tally);
      if (!tally.empty()) listing.skipped = std::make_shared<const NameTally>(std::move(tally));
    }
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

// Without the lock: the worker that just listed LISTING searches its first
// files through the directory's descriptor FD, while the walker does not
// wait for the listing, at most a quarter of the entries held ahead. Their
// names and the directory are fresh in every cache, no file is claimed,
// and each opens by its name alone.
void ReadAhead::State::SearchListed(Listing& listing, int fd, FileSearcher& searcher,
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
    if (result.outcome == FileOutcome::Matched || !result.unreadable.empty() || result.limit != FileLimit::None) {
      found.full = static_cast<uint32_t>(listing.foundFull.size());
      listing.foundFull.push_back(std::move(result));
    }
  }
  listing.foundWith = options;
}

// Without the lock: the listings of LISTING's subdirectories, to be queued
// (made outside the lock, which every worker takes).
std::vector<ListingPtr> ReadAhead::State::Subdirectories(const ListingPtr& listing, bool subdirectories) {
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
void ReadAhead::State::Published(const ListingPtr& listing, std::vector<ListingPtr>& children, bool byWorker,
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

// Without the lock: the walker's listing of PATH (a subdirectory NAME of
// PARENT, or the walk's start): taken from what was listed ahead, waited
// for when a worker lists it, else listed here. Null when stopped while
// waiting.
ListingPtr ReadAhead::State::TakeListing(uint64_t walk, const std::string& path, const ListingPtr& parent,
                                         std::string_view name, uint32_t index,
                                         const NameCollation& collation) {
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

// Without the lock: the listing ahead follows walk WALK (0: none) from its
// start.
void ReadAhead::State::ListWalk(uint64_t walk, const std::shared_ptr<const ReadAheadWalk>& spec) {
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

}  // namespace gleaner
