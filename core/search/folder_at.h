// Where to open the files a thread takes one after another, most of them in
// the folder of the one before: relative to that folder's descriptor, kept
// until a file of another folder comes. The kernel then walks a folder's
// path once for its files instead of once per file; on a source tree
// opened by full paths, that walk was a tenth of a searching thread's time.
//
// Contract:
//   - At(path) for a path with a '/' gives {the folder's descriptor, the
//     name after the last '/'}; the descriptor is the folder's at the first
//     of its files asked for in a row, reached through its path exactly as
//     opening the file by its full path would reach it (links followed),
//     opened without read access (O_PATH); a folder path longer than the
//     system opens at once is opened a component at a time
//     (OpenDirectoryPath). It stays valid, and the name pointer with PATH,
//     until the next call or the object's end.
//   - A path without '/', or whose folder cannot be opened (gone, no
//     search right), gives {AT_FDCWD, path}: opening that reports the
//     reason as an open by path would. A folder that failed is tried
//     again only once another folder came between.
//   - The object owns one descriptor at most, closed by Close() or when it
//     goes; after Close() the next call opens its folder again.
//
// Thread safety: one object per thread.
#pragma once

#include <string>

#include "core/search/perfile.h"

namespace gleaner {

class FolderAt {
 public:
  FolderAt() = default;
  ~FolderAt();
  FolderAt(const FolderAt&) = delete;
  FolderAt& operator=(const FolderAt&) = delete;

  FileAt At(const std::string& path);
  void Close();

 private:
  std::string folder_;  // ends in '/'; empty before the first call
  int fd_ = -1;
};

}  // namespace gleaner
