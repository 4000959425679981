// A run's use of an index: the candidates of the run's pattern in the
// database of the run's folder, and the word on every other file that it
// holds no match (candidate_filter.h), checked against the file as it is.
//
// Contract: OpenIndexedSearch finds the index of START (or of a folder
// above it) in CACHEFOLDER, plans the pattern (trigram_plan.h) and reads
// the candidates. A file is vouched for only when the index read it
// (not kAlwaysSearch), it is not a candidate, its device, inode, size,
// mode, mtime and ctime (to the nanosecond) are those read, neither time
// lies within 2 s before the build's start or after it, and, when it
// depends on the legacy setting, the run's decoding is the one it was read
// with. Every other file is searched; a file added since is not in the
// index and is searched; a deleted one is never met by the walk.
//
// With WATCHED (folder_changes.h), a watch of the indexed folder running
// since before the search, a file the watch saw untouched since an earlier
// search of the same build found its stat equal is vouched for without a
// stat; a file under a link, with a second hard link, or the whole search
// when the watch is broken, are looked at as above.
//
// With KEPT (kept_index.h), the window's index of that folder kept in
// memory between searches, the files are read from the database only for
// a new build, the tree under the run's folder is brought up to date
// (with WATCHED, from what the watch saw; else a stat pass on every core)
// and the result's lister gives the run its file list without a walk.
//
// Failure: no index gives no filter and no status; an index that cannot be
// read (missing, damaged, a folder, locked, another format version, another
// folder's) or a pattern with no trigrams every match holds gives no filter
// and a status saying so: the run is then a plain search. Nothing is thrown.
// Thread safety: the filter is immutable and may be asked from any thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/index/folder_changes.h"
#include "core/search/candidate_filter.h"
#include "core/search/listed_walk.h"

namespace gleaner {

class KeptIndex;

struct IndexedSearch {
  std::shared_ptr<const CandidateFilter> filter;  // null: a plain search
  // With a kept index: the run's walks as it lists them (listed_walk.h),
  // the filter serving the walks it does not list. Lives no longer than
  // the kept index, and serves one run.
  std::shared_ptr<const WalkLister> lister;
  std::string status;     // for the status line; empty when no index applies
  std::string folder;     // the indexed folder found, if any
  bool unreadable = false;  // the index is there but could not be read
  int64_t candidates = 0;
  int64_t files = 0;      // indexed files in the run's folder
  int64_t unlooked = 0;   // files a watch lets the run vouch for without a stat
  // After (or during) the run: how many files it met that are new or changed
  // since the index was built (candidates are read without a look at their
  // stat and are not counted). Unset without a filter.
  std::function<int64_t()> staleFiles;
  // The same files' paths, relative to the indexed folder, for an update
  // that reads them alone (index_update.h); nothing when there were too
  // many to keep (then the index is built again).
  std::function<std::optional<std::vector<std::string>>()> stalePaths;
};

// N with a comma between each three digits, as the status says it.
std::string GroupedCount(int64_t n);

IndexedSearch OpenIndexedSearch(const std::string& cacheFolder, const std::string& start, const std::string& pattern,
                                const std::string& legacyEncoding, WatchedFiles* watched = nullptr,
                                KeptIndex* kept = nullptr);

}  // namespace gleaner
