// The directory walk. Each directory is listed once with readdir; the
// listing's type field sorts entries into files and subdirectories, so the
// common case costs no stat at all. Lists are reused level by level for the
// whole walk: the file list is emptied before the walk descends, so one is
// enough; subdirectory lists live while their subtrees are walked, so there
// is one per depth.
#include "core/treescan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <utility>

#include "core/name_list.h"

namespace gleaner {
namespace {

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "./";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

// A link (or an entry of unknown type) counts as a file when what it leads
// to is a regular file. stat never opens the target, so FIFOs cannot block.
bool LeadsToRegularFile(int dirFd, const char* name) {
  struct stat target;
  return fstatat(dirFd, name, &target, 0) == 0 && S_ISREG(target.st_mode);
}

enum class EntryKind { File, Directory, Other };

// Classifies one entry, matching the mask before any stat. Links to
// directories are Other: never entered, so link cycles cannot trap the walk.
EntryKind Classify(int dirFd, const dirent& entry, std::string_view mask) {
  switch (entry.d_type) {
    case DT_DIR:
      return EntryKind::Directory;
    case DT_REG:
      return MaskMatches(mask, entry.d_name) ? EntryKind::File : EntryKind::Other;
    case DT_LNK:
      return MaskMatches(mask, entry.d_name) && LeadsToRegularFile(dirFd, entry.d_name)
                 ? EntryKind::File
                 : EntryKind::Other;
    case DT_UNKNOWN: {
      struct stat own;
      if (fstatat(dirFd, entry.d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
      if (S_ISDIR(own.st_mode)) return EntryKind::Directory;
      if (!MaskMatches(mask, entry.d_name)) return EntryKind::Other;
      if (S_ISREG(own.st_mode)) return EntryKind::File;
      return S_ISLNK(own.st_mode) && LeadsToRegularFile(dirFd, entry.d_name) ? EntryKind::File
                                                                              : EntryKind::Other;
    }
    default:  // FIFOs, sockets, devices
      return EntryKind::Other;
  }
}

void ListDirectory(const std::string& directory, std::string_view mask, NameList& files,
                   NameList& subdirectories) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    switch (Classify(dirFd, *entry, mask)) {
      case EntryKind::File:
        files.Add(entry->d_name);
        break;
      case EntryKind::Directory:
        subdirectories.Add(entry->d_name);
        break;
      case EntryKind::Other:
        break;
    }
  }
  closedir(dir);
}

}  // namespace

struct TTreeScanner::Walk {
  NameCollation collation;
  NameList files;
  std::deque<NameList> subdirectoriesByDepth;  // deque: growing keeps references valid
  size_t depth = 0;

  NameList& SubdirectoriesHere() {
    if (subdirectoriesByDepth.size() <= depth) subdirectoriesByDepth.resize(depth + 1);
    return subdirectoriesByDepth[depth];
  }
};

void TTreeScanner::Scan() {
  searchInProgress_ = true;
  fileFound_.clear();
  if (InitialDirectory.empty()) InitialDirectory = CurrentDirectory();
  if (InitialDirectory.back() != '/') InitialDirectory += '/';
  KeepScanning = true;

  Walk walk;
  Walk* const outer = std::exchange(walk_, &walk);
  const std::string start = InitialDirectory;  // a handler may change the property
  ScanDirectory(start);
  walk_ = outer;
  searchInProgress_ = false;
}

void TTreeScanner::ScanDirectory(const std::string& directory) {
  if (ProcessMessages) ProcessMessages();
  if (!KeepScanning) return;
  fileFound_ = directory;
  if (OnDirectoryFound) OnDirectoryFound(*this);

  NameList& subdirectories = walk_->SubdirectoriesHere();
  subdirectories.Clear();
  walk_->files.Clear();
  ListDirectory(directory, FileMask, walk_->files, subdirectories);

  ReportFiles(directory);
  EnterSubdirectories(directory);
  if (OnDirectoryDone) OnDirectoryDone(*this);
}

void TTreeScanner::ReportFiles(const std::string& directory) {
  NameList& files = walk_->files;
  files.Sort(walk_->collation);
  if (OnFileFound) {
    for (size_t i = 0; i < files.size(); ++i) {
      fileFound_.assign(directory).append(files[i]);
      OnFileFound(*this);
    }
  }
  files.Clear();
}

void TTreeScanner::EnterSubdirectories(const std::string& directory) {
  NameList& subdirectories = walk_->SubdirectoriesHere();
  subdirectories.Sort(walk_->collation);
  ++walk_->depth;
  std::string child;
  for (size_t i = 0; i < subdirectories.size(); ++i) {
    child.assign(directory).append(subdirectories[i]).push_back('/');
    ScanDirectory(child);
  }
  --walk_->depth;
  subdirectories.Clear();
}

}  // namespace gleaner
