#include "core/walk/dir_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>

#include "core/walk/treescan.h"

namespace gleaner {
namespace {

// Most directories fit one read; a large one takes a system call per this
// many bytes of entries instead of one per 32 KiB.
constexpr size_t kReadBytes = 256 * 1024;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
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
EntryKind Classify(int dirFd, unsigned char type, const char* name, std::string_view mask) {
  switch (type) {
    case DT_DIR:
      return EntryKind::Directory;
    case DT_REG:
      return MaskMatches(mask, name) ? EntryKind::File : EntryKind::Other;
    case DT_LNK:
      return MaskMatches(mask, name) && LeadsToRegularFile(dirFd, name) ? EntryKind::File : EntryKind::Other;
    case DT_UNKNOWN: {
      struct stat own;
      if (fstatat(dirFd, name, &own, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
      if (S_ISDIR(own.st_mode)) return EntryKind::Directory;
      if (!MaskMatches(mask, name)) return EntryKind::Other;
      if (S_ISREG(own.st_mode)) return EntryKind::File;
      return S_ISLNK(own.st_mode) && LeadsToRegularFile(dirFd, name) ? EntryKind::File : EntryKind::Other;
    }
    default:  // FIFOs, sockets, devices
      return EntryKind::Other;
  }
}

// The kernel's record layout for getdents64.
struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

}  // namespace

void ListDirectory(int dirFd, std::string_view mask, NameList& files, NameList& subdirectories) {
  thread_local std::unique_ptr<char[]> buffer;
  if (!buffer) buffer = std::make_unique<char[]>(kReadBytes);
  while (true) {
    const ssize_t got = getdents64(dirFd, buffer.get(), kReadBytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer.get() + at);
      at += entry->d_reclen;
      if (IsDotOrDotDot(entry->d_name)) continue;
      switch (Classify(dirFd, entry->d_type, entry->d_name, mask)) {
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
  }
}

int OpenSubdirectory(int parentFd, const char* name) {
  if (parentFd < 0) return -1;
  return openat(parentFd, name, kOpenDirectoryFlags | O_NOFOLLOW);
}

}  // namespace gleaner
