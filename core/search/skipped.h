// What a run left out on purpose, by rule: the names the walk's rules left
// out (walk_rules.h), the files outside the size and date limits, and the
// ignore files that could not be read (their folders searched as if they
// had none). Told in the summary line and in Files Not Searched.
//
// Contract:
//   - SkippedPhrase: "" when nothing was left out, else " (" and the rules
//     that left something out, in a fixed order, joined by ", ", then ")":
//     "N ignored by Git rules", "N ignored by .ignore files", "N hidden",
//     "N excluded folders", "N under K KB", "N over K KB", "N modified
//     before DATE", "N modified after DATE", "N unreadable ignore files". A
//     folder left out counts once, whatever it holds.
//   - ListedByRule: the entries in the same order of rules, each rule's in
//     the order the run met them, each with its reason in words.
//
// Failure: none. Not thread-safe; one per run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/search/perfile.h"
#include "core/search/unreadable.h"
#include "core/walk/walk_rules.h"

namespace gleaner {

// How the limits read to the user: the KB and dates as set.
struct LimitsShown {
  int minSizeKB = 0;
  int maxSizeKB = 0;
  std::string modifiedAfter;   // a local date, YYYY-MM-DD, or empty
  std::string modifiedBefore;
};

class SkippedTally {
 public:
  explicit SkippedTally(LimitsShown shown = {}) : shown_(std::move(shown)) {}

  // A folder's listing: its files, and its folders when they were to be
  // entered.
  void AddNames(const NameTally& tally, bool withFolders);
  void AddLimit(const std::string& path, FileLimit limit);

  std::string SkippedPhrase() const;
  std::vector<NotSearchedFile> ListedByRule() const;
  bool empty() const { return entries_.empty(); }

 private:
  // Rules in the order they are told.
  enum Group { kGit, kDot, kHidden, kExcluded, kSmall, kLarge, kOld, kNew, kUnreadable, kGroups };
  std::string Reason(int group) const;
  void Add(int group, std::string path, std::string detail = {});

  struct Entry {
    int group;
    std::string path;
    std::string detail;  // an unreadable file's why
  };
  LimitsShown shown_;
  std::array<int64_t, kGroups> counts_{};
  std::vector<Entry> entries_;
};

}  // namespace gleaner
