/*
 * Keeps a run's rows with their match lines under a byte budget and finds them again by path for
 * whatever rows are asked for later. Begin opens a run, then Lines must follow the Row it belongs
 * to, since it fills the row added last. Going over the budget drops everything and raises the
 * flag handed out by Full.
 */
#include "core/export/kept_lines.h"

#include <memory>

namespace gleaner {
namespace {

// What a line costs beside its text: the strings' and the vector's own room.
constexpr size_t kLineOverhead = sizeof(MatchLine) + 16;

bool SameRow(const ResultRow& a, const ResultRow& b) {
  return a.FileName == b.FileName && a.Directory == b.Directory && a.ExtractedPath == b.ExtractedPath &&
         a.Matches == b.Matches && a.Type == b.Type && a.Size == b.Size && a.WriteTime == b.WriteTime;
}

}  // namespace

void KeptLines::Begin(const MatchListRequest& request, size_t budgetBytes) {
  Clear();
  // A run still going holds the last flag; this run gets its own.
  full_ = std::make_shared<std::atomic<bool>>(false);
  valid_ = true;
  request_ = request;
  budget_ = budgetBytes;
}

void KeptLines::Clear() {
  valid_ = false;
  bytes_ = 0;
  kept_.clear();
  kept_.shrink_to_fit();
  byPath_.clear();
}

void KeptLines::Row(const ResultRow& row) {
  if (!valid_) return;
  bytes_ += sizeof(Kept) + row.FileName.size() + row.Directory.size() + row.ExtractedPath.size();
  if (bytes_ > budget_) {
    Overflow();
    return;
  }
  // emplace leaves an existing entry alone, so of two rows with the same path the first stays the
  // indexed one. The index is kept_'s size before the push, so this must come first.
  byPath_.emplace(RowFilePath(row), kept_.size());
  kept_.push_back({row, {}, false});
}

void KeptLines::Lines(std::vector<MatchLine>&& lines) {
  if (!valid_ || kept_.empty()) return;
  for (const MatchLine& line : lines) bytes_ += kLineOverhead + line.Text.size() + line.LineNumber.size();
  if (bytes_ > budget_) {
    Overflow();
    return;
  }
  kept_.back().lines = std::move(lines);
  kept_.back().listed = true;
}

void KeptLines::Overflow() {
  Clear();
  full_->store(true, std::memory_order_relaxed);
}

KeptLines::Lookup KeptLines::For(const std::vector<ResultRow>& rows, const MatchListRequest& request) const {
  if (!valid_ || !(request == request_)) return {};
  auto found = std::make_shared<std::vector<const std::vector<MatchLine>*>>(rows.size(), nullptr);
  for (size_t index = 0; index < rows.size(); ++index) {
    const auto at = byPath_.find(RowFilePath(rows[index]));
    // A row listed with no lines gives a pointer to an empty vector, while one never listed stays
    // null.
    if (at != byPath_.end() && kept_[at->second].listed && SameRow(kept_[at->second].row, rows[index])) {
      (*found)[index] = &kept_[at->second].lines;
    }
  }
  return [found](size_t row) { return row < found->size() ? (*found)[row] : nullptr; };
}

}  // namespace gleaner
