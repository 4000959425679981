// Collecting archives once and naming their extraction folders.
#include "core/search/run_archives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "core/search/document_reader.h"
#include "core/search/searchrun.h"
#include "core/files/tree_remove.h"

namespace gleaner {
namespace {

constexpr mode_t kFolderMode = 0700;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// NAME cut to at most LENGTH bytes without splitting a UTF-8 sequence.
std::string CutAtCharacter(const std::string& name, size_t length) {
  if (name.size() <= length) return name;
  while (length > 0 && IsContinuationByte(name[length])) --length;
  return name.substr(0, length);
}

std::string FileNameOf(const std::string& tempPath, const std::string& archivePath) {
  return ExtractionFolderFor(tempPath, archivePath).substr(tempPath.size());
}

// The names in the folder open at FOLDERFD, read in full before anything
// is deleted (deleting while the stream is open may make it skip entries).
std::vector<std::string> EntriesOf(int folderFd) {
  std::vector<std::string> names;
  const int streamFd = dup(folderFd);
  if (streamFd < 0) return names;
  DIR* stream = fdopendir(streamFd);
  if (stream == nullptr) {
    close(streamFd);
    return names;
  }
  while (const dirent* entry = readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(stream);
  return names;
}

}  // namespace

std::string NumberedFolderName(const std::string& name, unsigned n, size_t maxBytes) {
  const std::string suffix = " (" + std::to_string(n) + ")";
  const size_t room = maxBytes > suffix.size() ? maxBytes - suffix.size() : 0;
  return CutAtCharacter(name, room) + suffix;
}

void RunArchives::Clear() {
  collected_.clear();
  folderNames_.clear();
  keptCopies_.clear();
  unpackedBytes_ = 0;
}

bool RunArchives::Collect(const std::string& archivePath) {
  return collected_.insert(archivePath).second;
}

std::string RunArchives::MakeFolder(const std::string& tempPath, const std::string& archivePath, bool create) {
  const std::string plain = FileNameOf(tempPath, archivePath);
  for (unsigned n = 1;; ++n) {
    const std::string name = n == 1 ? plain : NumberedFolderName(plain, n);
    // The private folder's own entries are not an archive's to take.
    if (name == kDocumentTextFolder || !folderNames_.insert(name).second) continue;
    const std::string folder = tempPath + name;
    if (!create) {
      struct stat st;
      if (lstat(folder.c_str(), &st) == 0) continue;
      return folder;
    }
    if (mkdir(folder.c_str(), kFolderMode) == 0 || errno != EEXIST) return folder;
  }
}

uint64_t RunArchives::FolderBytes(const std::string& folder) {
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) return 0;
  uint64_t bytes = 0;
  for (const std::string& name : EntriesOf(folderFd)) {
    struct stat st;
    if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) bytes += st.st_size;
  }
  close(folderFd);
  return bytes;
}

bool RunArchives::KeepOnlyRowCopies(const std::string& folder, const std::vector<std::string>* left) {
  // Only this folder's copies: an archive inside another is cleared while
  // the outer folder's copies are still held.
  std::unordered_set<std::string> kept;
  const std::string prefix = folder + "/";
  for (auto it = keptCopies_.begin(); it != keptCopies_.end();) {
    if (it->compare(0, prefix.size(), prefix) == 0) {
      kept.insert(*it);
      it = keptCopies_.erase(it);
    } else {
      ++it;
    }
  }
  if (left) {
    for (const std::string& name : *left) {
      const std::string path = folder + "/" + name;
      struct stat st;
      if (kept.count(path) != 0) {
        if (lstat(path.c_str(), &st) == 0) unpackedBytes_ += st.st_size;
      } else if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        RemoveTree(path);
      }
    }
  }
  if (kept.empty()) return RemoveTree(folder) != RemovalResult::Failed;
  if (left) return false;

  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) return false;
  for (const std::string& name : EntriesOf(folderFd)) {
    struct stat st;
    if (kept.count(folder + "/" + name) != 0) {
      if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) unpackedBytes_ += st.st_size;
    } else if (unlinkat(folderFd, name.c_str(), 0) != 0 && errno != ENOENT) {
      RemoveTree(folder + "/" + name);  // the extractor makes no folders, but be thorough
    }
  }
  close(folderFd);
  return false;
}

}  // namespace gleaner
