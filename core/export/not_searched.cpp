/*
 * Collects archives that could not be unpacked, each with its reason, and appends them after the
 * run's own unreadable entries.
 */
#include "core/export/not_searched.h"

namespace gleaner {

bool ArchivesNotSearched::Add(const std::string& archive, int errCode, const std::string& message, bool partly) {
  if (errCode == 0) {
    if (message.find(": unpacked as \"") != std::string::npos) return false;
    files_.push_back({archive, message});
    return true;
  }
  // "Bad header." becomes "Bad header. It was not searched." unless part of the archive was
  // unpacked.
  files_.push_back({archive, message + (partly ? "" : " It was not searched.")});
  return true;
}

void ArchivesNotSearched::NoFolderFor(const std::string& archive) {
  files_.push_back({archive, "there is no temporary folder to unpack it into"});
}

std::vector<NotSearchedFile> CouldNotSearch(const SearchRun& run, const ArchivesNotSearched& archives) {
  const std::vector<NotSearchedFile>& all = run.NotSearched();
  // Copies just the leading UnreadableCount() entries, so that count must not exceed the list.
  std::vector<NotSearchedFile> files(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(run.UnreadableCount()));
  files.insert(files.end(), archives.Files().begin(), archives.Files().end());
  return files;
}

}  // namespace gleaner
