// The window's watches of its indexed folders: one per indexed folder
// searched since the window started, begun at its first search there, so
// a later search of it stats only what changed (folder_changes.h); and
// beside each, the folder's index and tree kept in memory, so a search
// lists no folder the watch or a stat vouches for.
//
// Contract: For returns the watched state of FOLDER (an indexed folder's
// real path), starting the watch when there is none or the last one broke;
// a folder whose watch broke kMaxStarts times stays on the stat walk for
// the rest of the session (watches that ran out would run out again).
// Null then, or when inotify cannot watch it at all. Lives as long as the
// application. Thread safety: the window's thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/index/folder_changes.h"
#include "core/index/kept_index.h"

namespace gleaner {

class IndexWatches {
 public:
  static constexpr int kMaxStarts = 3;
  static IndexWatches& Instance();
  WatchedFiles* For(const std::string& folder);
  // The index of FOLDER kept in memory between searches (kept_index.h),
  // made at its first search; it lives as long as the application.
  KeptIndex& Kept(const std::string& folder);

 private:
  struct Entry {
    std::unique_ptr<WatchedFiles> state;
    int starts = 0;
    std::unique_ptr<KeptIndex> kept;
  };
  std::map<std::string, Entry> folders_;
};

}  // namespace gleaner
