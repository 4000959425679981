// What an export lists as not searched, the same for the window's Export
// Results and the command line's --export: the files and folders the run
// could not read (not what a rule the user set left out), then every
// archive, or member of one, that could not be unpacked, each with why.
//
// ArchivesNotSearched takes an archive's unpacking messages as the
// extractor gives them (code 0: a member passed over or only renamed; any
// other code: an error that ended the unpacking). A member only renamed,
// its name taken by another, is searched under its new name: it is no
// loss, and Add says so by returning false, for the caller to tell it if it
// tells such things.
//
// Failure: none. Not thread-safe: the run's thread adds, in the archives'
// order.
#pragma once

#include <string>
#include <vector>

#include "core/search/searchrun.h"
#include "core/search/unreadable.h"

namespace gleaner {

class ArchivesNotSearched {
 public:
  // PARTLY: members were unpacked before an error, and those are searched.
  bool Add(const std::string& archive, int errCode, const std::string& message, bool partly);
  // There was no private temporary folder to unpack ARCHIVE into.
  void NoFolderFor(const std::string& archive);
  void Clear() { files_.clear(); }
  const std::vector<NotSearchedFile>& Files() const { return files_; }

 private:
  std::vector<NotSearchedFile> files_;
};

// RUN's unreadable files and folders, then ARCHIVES, for the export.
std::vector<NotSearchedFile> CouldNotSearch(const SearchRun& run, const ArchivesNotSearched& archives);

}  // namespace gleaner
