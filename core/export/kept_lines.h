// The match lines a run found with its rows' counts, kept so that an
// export right after the run writes them instead of searching every listed
// file again (the window's Export Results).
//
// Contract: Begin at a run's start names the request the run lists with
// and forgets the last run's lines; Row and then Lines hand over each row
// with its lines as the run takes it. For gives the lines of each of the
// rows now listed (in any order, sorted or not), or null for a row to be
// searched again: all of them when the request now asked for is not the
// run's (another pattern, case, limit, context or encoding), when Clear was
// called since (the files were changed, by a replace), or when the run
// found more than the budget holds; and a row that is not the run's or
// whose count, size or time differ from the run's.
//
// Failure: none. What would pass BUDGETBYTES of text is not kept (the
// whole run's lines are dropped) and Full turns true, for the run to list
// no more: a dense search costs the window about that much memory and the
// listing of its first files, and its export searches again. One thread
// hands over; Full is read from any.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/results/match_lines.h"
#include "core/search/result_row.h"

namespace gleaner {

inline constexpr size_t kKeptLinesBudget = size_t{16} << 20;

class KeptLines {
 public:
  void Begin(const MatchListRequest& request, size_t budgetBytes = kKeptLinesBudget);
  void Row(const ResultRow& row);
  void Lines(std::vector<MatchLine>&& lines);
  void Clear();
  // Set once the budget was passed, until the next Begin (SearchRunInput::stopListing).
  std::shared_ptr<const std::atomic<bool>> Full() const { return full_; }

  using Lookup = std::function<const std::vector<MatchLine>*(size_t row)>;
  // The lookup holds pointers into this object: good until its next change.
  Lookup For(const std::vector<ResultRow>& rows, const MatchListRequest& request) const;

 private:
  struct Kept {
    ResultRow row;
    std::vector<MatchLine> lines;
    bool listed = false;  // a document's lines are not listed by its count
  };
  void Overflow();

  bool valid_ = false;
  std::shared_ptr<std::atomic<bool>> full_ = std::make_shared<std::atomic<bool>>(false);
  MatchListRequest request_;
  size_t budget_ = 0;
  size_t bytes_ = 0;
  std::vector<Kept> kept_;
  std::unordered_map<std::string, size_t> byPath_;  // RowFilePath -> its first row in kept_
};

}  // namespace gleaner
