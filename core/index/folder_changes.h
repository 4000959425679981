// What a watch of an indexed folder tells a run (freshness without a stat
// per file): the paths it saw change, and the files of the folder's index
// that a run found, by their stat, as the index read them while the watch
// was already running. Such a file, untouched since, is still as read and
// is vouched for without a look at it.
//
// Contract: FolderChanges::Take hands over, relative to the watched folder
// (its real path, no leading '/'), every file and every folder changed,
// created, deleted or renamed from or to since the last Take (or since the
// watch began), and returns true; a folder's entry stands for everything
// under it. It returns false when the watch cannot vouch for what it did
// not see: its event queue overflowed, the watches ran out, a folder could
// not be watched or is on a file system whose changes may come from
// elsewhere, or the folder itself moved or went. Once false, always false.
//
// WatchedFiles is one watch's state across the window's searches of one
// indexed folder; OpenIndexedSearch (index_filter.h) reads and updates it.
// A false Take marks it broken: that search and the rest are stat walks
// until the window starts a new watch.
//
// Thread safety: Take and WatchedFiles on one thread (the window's); the
// verified marks are atomic, set by a run's searching threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gleaner {

class FolderChanges {
 public:
  virtual ~FolderChanges() = default;
  virtual bool Take(std::vector<std::string>& files, std::vector<std::string>& folders) = 0;
};

// By id of one index: the file was found as read while the watch ran.
struct VerifiedFiles {
  explicit VerifiedFiles(size_t count) : ids(count) {}
  std::vector<std::atomic<bool>> ids;
};

struct WatchedFiles {
  explicit WatchedFiles(std::unique_ptr<FolderChanges> watch) : changes(std::move(watch)), serial(NextSerial()) {}
  std::unique_ptr<FolderChanges> changes;
  const uint64_t serial;  // tells one watch from the next, whatever its address
  bool broken = false;
  std::string index;                       // which build the marks are of
  std::shared_ptr<VerifiedFiles> verified;  // null until a search of that build

 private:
  static uint64_t NextSerial() {
    static std::atomic<uint64_t> next{0};
    return ++next;
  }
};

}  // namespace gleaner
