// One indexed folder's index kept in memory between a window's searches:
// the database's files, read once per build, and the folder's tree as it was
// last listed, so a search takes its file list from here instead of
// listing every folder (listed_walk.h).
//
// Contract: Files() is the build's file table, loaded again only when the
// database holds another build. Refresh brings the tree under RELATIVE (""
// for the indexed folder) up to date before a search:
//   - a folder whose stat (device, inode, mtime and ctime to the
//     nanosecond) equals the one it was listed with keeps its entries and
//     is not read; a changed folder, one whose times lay within 2 s of its
//     listing, or one never listed is listed again;
//   - every file's stat is compared with what the index read (device,
//     inode, size, mode, mtime, ctime): equal, it is fresh;
//   - with WATCHED, a watch running since an earlier Refresh that looked at
//     everything, only the folders it saw change (and the parents of what
//     it saw change) are looked at; a link, or a file with a second hard
//     link, is looked at every time, since a change through another name
//     reaches no watch of this folder. A broken watch, or one other than
//     the last, gives the whole stat pass.
// The pass runs on THREADS threads (0: every CPU the process may use).
// Walk lists the files of a walk from RELATIVE with MASK in the walk's
// order (folders pre-order, files before subfolders, the walk's
// collation); a file is vouched for (a MatchlessFile) when it is fresh, not
// flagged always-search and not in SEARCH (by id: the run's candidates and
// whatever the index cannot vouch for).
//
// Failure: a folder that cannot be opened keeps no entries and its errno,
// as the walk gives it; Walk answers nothing when the start folder itself
// cannot be opened (the run then walks it). Thread safety: one thread (the
// window's); Refresh uses helpers of its own and returns after them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/index/folder_changes.h"
#include "core/index/index_store.h"
#include "core/search/listed_walk.h"

namespace gleaner {

// A build's files with their ids by path (relative to the indexed folder).
struct IndexFiles {
  std::string build;  // the database and its build's times
  IndexMeta meta;
  std::vector<IndexedFile> files;  // paths moved into byPath
  std::unordered_map<std::string, uint32_t> byPath;
};

class KeptIndex {
 public:
  KeptIndex();
  ~KeptIndex();
  KeptIndex(const KeptIndex&) = delete;
  KeptIndex& operator=(const KeptIndex&) = delete;

  // The files of READER's build, loaded when they are not the kept ones.
  std::string Load(const std::string& database, IndexReader& reader);
  const std::shared_ptr<const IndexFiles>& Files() const { return files_; }

  void Refresh(const std::string& relative, WatchedFiles* watched, int threads = 0);
  // Files vouched for without a stat by the last Refresh, and the folders
  // it listed (the rest kept their entries unread).
  int64_t Unlooked() const { return unlooked_; }
  int64_t Listed() const { return listed_; }

  std::optional<ListedWalk> Walk(const std::string& shownStart, const std::string& relative,
                                 const std::string& mask, const std::vector<bool>& search) const;

  struct Folder;

 private:
  std::string root_;  // the indexed folder's real path
  std::shared_ptr<const IndexFiles> files_;
  std::unordered_map<std::string, std::unique_ptr<Folder>> folders_;  // by relative path, "" the root
  int64_t unlooked_ = 0;
  int64_t listed_ = 0;
};

// What the status line calls a build: its database and times.
std::string IndexBuildKey(const std::string& database, const IndexMeta& meta);

}  // namespace gleaner
