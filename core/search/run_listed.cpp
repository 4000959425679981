// A walk of the run taken from a list made ahead (listed_walk.h) instead of
// the folders themselves: the same events at the same points as the
// scanner's walk (messages before each folder and at each file, the boxes
// read at each), so rows, counts, order and summary are a walk's; the files
// to be read are searched ahead on the run's other threads (files_ahead.h).
#include <fcntl.h>

#include <algorithm>
#include <climits>

#include "core/search/files_ahead.h"
#include "core/search/searchrun.h"

namespace gleaner {

bool SearchRun::WalkFromLists(const std::string& directory, const std::vector<std::string>& masks) {
  if (!lister_ || searchingZips_) return false;
  std::vector<ListedWalk> walks;
  for (const std::string& mask : masks) {
    std::optional<ListedWalk> listed = lister_->List(WalkStart(directory), mask, walkRules_);
    if (!listed) return false;
    walks.push_back(std::move(*listed));
  }
  for (const ListedWalk& walk : walks) WalkListed(walk);
  return true;
}

void SearchRun::WalkListed(const ListedWalk& walk) {
  RefreshFileOptions(ReadOptions());
  std::string path;
  std::unique_ptr<FilesAhead> ahead;
  std::vector<size_t> slotOf;  // by file, its place among the files read ahead
  if (threads_ > 1) {
    std::vector<std::string> paths;
    slotOf.assign(walk.files.size(), SIZE_MAX);
    for (const ListedWalkFolder& folder : walk.folders) {
      for (size_t i = folder.firstFile; i < folder.firstFile + folder.files; ++i) {
        const ListedWalkFile& file = walk.files[i];
        path.assign(folder.path).append(file.name);
        // What KnownFileResult answers for is not read.
        if (file.known && ((HasZipExtension(path) && !fileOptions_.searchZip) ||
                           !KnownFileIsRead(path, *file.known, fileOptions_)))
          continue;
        slotOf[i] = paths.size();
        paths.push_back(path);
      }
    }
    if (!paths.empty()) ahead = std::make_unique<FilesAhead>(std::move(paths), fileOptions_, threads_);
  }

  bool keepScanning = true;
  bool lastDirectory = false;  // Include subdirectories was unticked there
  // Per depth, the subdirectories the scanner would still try to enter:
  // each try processes messages, also once the walk is cut short.
  std::vector<size_t> untried;
  for (const ListedWalkFolder& folder : walk.folders) {
    if (lastDirectory) break;
    const size_t depth = folder.depth;
    if (depth > 0 && depth <= untried.size() && untried[depth - 1] > 0) --untried[depth - 1];
    ProcessMessages();
    if (!keepScanning) break;
    untried.resize(depth + 1);
    untried[depth] = folder.subdirectories;
    const bool includeSubdirectories = ReadOptions().includeSubdirectories;
    lastDirectory = !includeSubdirectories;
    if (folder.skipped) skipped_.AddNames(*folder.skipped, includeSubdirectories);
    if (folder.openError != 0) notSearched_.push_back({folder.path, UnreadableReason(folder.openError)});
    for (size_t i = folder.firstFile; i < folder.firstFile + folder.files; ++i) {
      const ListedWalkFile& file = walk.files[i];
      path.assign(folder.path).append(file.name);
      if (!HandleListedFile(path, file, ahead.get(), slotOf.empty() ? SIZE_MAX : slotOf[i])) keepScanning = false;
    }
  }
  if (lastDirectory || !keepScanning || stopRequested_) {
    for (const size_t count : untried) {
      for (size_t call = 0; call < count; ++call) ProcessMessages();
    }
  }
  listedFolders_.Close();
}

bool SearchRun::HandleListedFile(const std::string& path, const ListedWalkFile& file, FilesAhead* ahead,
                                 size_t slot) {
  if (!BeforeFile()) return false;
  if (file.known) {
    if (std::optional<FileResult> known = KnownFileResult(path, *file.known, fileOptions_, onSearching_)) {
      TakeResult(path, *known);
      return true;
    }
  }
  std::optional<FileResult> found;
  if (ahead && slot != SIZE_MAX) {
    found = ahead->Take(slot, fileOptions_, onSearching_, hooks_.whileWaiting);
    if (stopRequested_) return false;
  }
  FileResult searchedHere;
  if (!found) searchedHere = SearchItself(path, FileAt{AT_FDCWD, path.c_str()});
  TakeResult(path, found ? *found : searchedHere);
  return true;
}

}  // namespace gleaner
