// One directory of the read-ahead walker's walk, listed by whichever thread
// gets to it first (a worker ahead of the walker, or the walker itself):
// its sorted names, its place in the walk, for a while its descriptor, and
// the first files the worker that listed it searched. The walker only reads
// listings, in its order. Internal to the read-ahead (readahead_state.h
// says which lock guards what).
//
// Contract:
//   - place orders listings in the walk's order: the positions of the
//     directory and its ancestors among their siblings, compared in turn
//     (LaterInTheWalk puts the first in the walk on top of a max-heap).
//   - fd, when kept, is the directory's own, opened by its lister; it is
//     closed once every queued subdirectory was opened through it, or when
//     the listing goes, and each kept descriptor counts on *keptFds.
//   - OpenListing opens the directory without following a link in its
//     last component: through the parent's kept descriptor, else through
//     the parent's path once that is seen to be the very directory listed
//     (same device and inode), else through its own path when it is the
//     walk's start.
//
// Failure: OpenListing answers -1 when the directory cannot be opened, when
// its parent was never identified, or when the parent's path now leads
// elsewhere; the listing then stays empty.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/search/perfile.h"
#include "core/walk/name_list.h"
#include "core/walk/walk_rules.h"

namespace gleaner::readahead_internal {

enum class ListingState {
  Queued,   // waiting for a worker to list it
  Listing,  // a worker or the walker lists it
  Listed,   // its lists are set
};

struct Listing {
  uint64_t walk = 0;
  std::string path;  // ends in '/'
  std::string name;  // in the parent; empty at the start
  std::shared_ptr<Listing> parent;
  // Its place in the walk: the positions of it and its ancestors among
  // their siblings, so that the walk's order is these in ascending order.
  std::vector<uint32_t> place;
  bool queued = false;  // counted in the parent's unopened
  ListingState state = ListingState::Queued;  // under the work lock
  NameList files;           // sorted, once Listed
  NameList subdirectories;  // sorted, once Listed
  FolderRulesPtr rules;     // in force here, once Listed, when the walk has rules
  std::shared_ptr<const NameTally> skipped;  // what they left out, when anything
  int openError = 0;  // why it could not be opened (errno), 0 when it was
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

int OpenListing(const Listing& listing);

}  // namespace gleaner::readahead_internal
