// The read-ahead's queue between the walker and the run: the walker appends
// a batch of entries at a time while it fits within the bound, the run
// copies a window of entry pointers and settles what it consumed, and what
// the run passed by or no longer wants is dropped. Every call here is made
// with the queue's lock held; OptionsChanged also takes the work lock,
// after it.
#include "core/search/readahead_state.h"

#include <algorithm>
#include <iterator>

namespace gleaner {
namespace {

// Entries the run looks at per lock.
constexpr size_t kRunWindow = 256;

}  // namespace

using namespace readahead_internal;

// BATCH joins the queue; its files are left in FILES for Offer once the
// lock is let go.
void ReadAhead::State::Append(std::vector<EntryPtr>& batch, std::vector<EntryPtr>& files) {
  for (EntryPtr& entry : batch) {
    if (entry->kind == EntryKind::File && entry->state.load() == JobState::Pending) files.push_back(entry);
    entries.push_back(std::move(entry));
  }
  batch.clear();
  if (runWaiting.load()) runWake.notify_one();
  counts.mostAhead = std::max<int64_t>(counts.mostAhead, static_cast<int64_t>(entries.size()));
}

// Pops what the run consumed; the window is then empty.
void ReadAhead::State::Settle() {
  listed = nullptr;
  for (; consumed > 0; --consumed) {
    doneWith.push_back(std::move(entries.front()));
    entries.pop_front();
  }
  window.clear();
  WakeWalkerIfRoom();
}

// Wakes a walker waiting for room once its batch fits. Until the walker
// runs again, the run must not take its waiting for a walk that has
// nothing more to add.
void ReadAhead::State::WakeWalkerIfRoom() {
  if (!walkerWaiting || !Fits(walkerBatch)) return;
  walkerWaiting = false;
  walkerWake.notify_one();
}

// Settles, then copies the next entries' pointers into the window.
void ReadAhead::State::Refill() {
  Settle();
  const size_t count = std::min(entries.size(), kRunWindow);
  for (size_t index = 0; index < count; ++index) window.push_back(entries[index].get());
}

// Whether the walker may still add entries of the run's walk: it is on
// that walk and not waiting for room, or has yet to start it.
bool ReadAhead::State::MoreMayCome() const {
  if (stop) return false;
  if (walkerWalk == runWalk) return !walkerWaiting;
  return std::any_of(walkerPlan.begin(), walkerPlan.end(),
                     [&](const PlannedWalk& planned) { return planned.id == runWalk; });
}

void ReadAhead::State::PopWalksBefore(uint64_t walk) {
  Settle();
  while (!entries.empty() && entries.front()->walk < walk) {
    Drop(*entries.front());
    doneWith.push_back(std::move(entries.front()));
    entries.pop_front();
  }
  WakeWalkerIfRoom();
}

// Files already searched with other options are searched again.
// The run's own entries stay: the one it handles may be among them.
// Takes the work lock.
void ReadAhead::State::OptionsChanged(const FileSearchOptions& latest) {
  options = latest;
  std::vector<uint32_t> wake;
  {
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
    OfferLocked(redo, true, wake);
  }
  WakeWorkers(wake);  // under the queue's lock, but rare: only when the options changed
}

}  // namespace gleaner
