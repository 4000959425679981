/*
 * Keeps, per folder path, a file watch and an in-memory index, each made on first request and
 * handed out as pointers or references this object owns.
 */
#include "ui/index/IndexWatches.h"

#include "platform/watch/tree_watch.h"

namespace gleaner {

IndexWatches& IndexWatches::Instance() {
  static IndexWatches watches;
  return watches;
}

WatchedFiles* IndexWatches::For(const std::string& folder) {
  Entry& entry = folders_[folder];
  if (entry.state && !entry.state->broken) return entry.state.get();
  entry.state.reset();
  if (entry.starts >= kMaxStarts) return nullptr;
  // Counted before the attempt, so a refused start uses up one of the three as well.
  ++entry.starts;
  std::string why;
  std::unique_ptr<TreeWatch> watch = TreeWatch::Start(folder, why);
  if (!watch) return nullptr;
  entry.state = std::make_unique<WatchedFiles>(std::move(watch));
  return entry.state.get();
}

KeptIndex& IndexWatches::Kept(const std::string& folder) {
  Entry& entry = folders_[folder];
  if (!entry.kept) entry.kept = std::make_unique<KeptIndex>();
  return *entry.kept;
}

}  // namespace gleaner
