// A watch of every folder of a tree with Linux's inotify(7), telling which
// paths changed (folder_changes.h). Folders met later, made or moved into
// the tree, are watched when their event is taken; links to folders are
// not followed, as the walk never enters them.
//
// Contract: Start watches ROOT (a real path) and every folder under it
// before it returns. Take reads every event the kernel queued, without
// waiting; an event is queued by the very call that changed the file, so
// a change made before Take is in it. What no inotify event tells is not
// seen: a write through a shared mapping, a write through a hard link
// outside the tree (the index's filter never trusts a file with two
// links), a change on another machine (a folder on NFS, SMB, FUSE and
// other shared file systems makes the watch broken from the start).
//
// Failure: Start returns null and why when ROOT cannot be watched at all.
// A queue overflow (IN_Q_OVERFLOW), watches running out (ENOSPC), a
// folder that cannot be watched, an event of an unknown watch, the root
// moved or deleted: Take returns false from then on. ForceBroken makes it
// so, as those do. Nothing is thrown. Thread safety: one thread.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/index/folder_changes.h"

namespace gleaner {

class TreeWatch : public FolderChanges {
 public:
  static std::unique_ptr<TreeWatch> Start(const std::string& root, std::string& why);
  ~TreeWatch() override;
  TreeWatch(const TreeWatch&) = delete;
  TreeWatch& operator=(const TreeWatch&) = delete;

  bool Take(std::vector<std::string>& files, std::vector<std::string>& folders) override;
  void ForceBroken() { broken_ = true; }
  size_t Watches() const { return watched_.size(); }

 private:
  TreeWatch(int fd, std::string root) : fd_(fd), root_(std::move(root)) {}
  // Watches RELATIVE and every folder under it; false when one cannot be.
  bool AddTree(const std::string& relative);
  void Read();

  int fd_;
  std::string root_;  // with no trailing '/', except "/" itself
  bool broken_ = false;
  std::unordered_map<int, std::string> watched_;  // watch -> folder, relative ("" the root)
  std::unordered_set<std::string> files_, folders_;  // changed since the last Take
};

}  // namespace gleaner
