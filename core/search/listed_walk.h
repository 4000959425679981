// A walk's files as something that already knows the tree (an index kept
// in memory) lists them, so a run need not list a folder at all: the
// folders in the walk's own order (treescan.h: pre-order, a folder's files
// before its subfolders, each list in the walk's collation), each file
// with, when it is vouched for, what the per-file search would have made of
// it without reading it (candidate_filter.h).
//
// Contract: List answers for a walk from DIRECTORY (as WalkStart spells it)
// with MASK and RULES only when it can give exactly the files, folders,
// skipped names and folder errors a walk would meet now; otherwise nothing,
// and the run walks as usual. A vouched file's MatchlessFile is as its stat
// says now; every other file is searched. The names stay valid until the
// next List of the same lister.
//
// Failure: none of its own; a folder that cannot be opened is listed with
// its errno and no entries, as the walk gives it. Thread safety: List from
// the run's thread, one run at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/candidate_filter.h"
#include "core/walk/walk_rules.h"

namespace gleaner {

struct ListedWalkFile {
  std::string_view name;
  std::optional<MatchlessFile> known;  // vouched for: holds no match
};

struct ListedWalkFolder {
  std::string path;           // ends in '/'
  size_t depth = 0;           // below the walk's start
  size_t subdirectories = 0;  // the walk tries to enter, after the rules
  int openError = 0;          // errno when it could not be opened
  std::shared_ptr<const NameTally> skipped;  // what the rules left out, when anything
  size_t firstFile = 0;       // its files in ListedWalk::files
  size_t files = 0;
};

struct ListedWalk {
  std::vector<ListedWalkFolder> folders;  // in the walk's order
  std::vector<ListedWalkFile> files;
};

class WalkLister {
 public:
  virtual ~WalkLister() = default;
  virtual std::optional<ListedWalk> List(const std::string& directory, const std::string& mask,
                                         const std::shared_ptr<const WalkRules>& rules) const = 0;
};

}  // namespace gleaner
