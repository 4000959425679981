// Removal by descriptor: every folder is opened with O_NOFOLLOW and its
// entries are examined and unlinked relative to that descriptor, so no path
// is ever resolved through a link that might have been planted in the tree.
#ifndef _WIN32

#include "core/files/tree_remove.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace gleaner {
namespace {

constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool RemoveFolderContents(int folderFd);

// The entry was a folder a moment ago; if it has become something else
// (a link swapped in), it is unlinked as it now stands.
bool BecameNonFolder(int error) { return error == ELOOP || error == ENOTDIR; }

void GrantOwnerAccess(int folderFd) {
  struct stat st {};
  if (fstat(folderFd, &st) != 0 || st.st_uid != geteuid()) return;
  if ((st.st_mode & S_IRWXU) != S_IRWXU) fchmod(folderFd, (st.st_mode & 07777) | S_IRWXU);
}

// Names are read in full before anything is removed: unlinking while a
// directory stream is open may make the stream skip entries.
bool ListEntries(int folderFd, std::vector<std::string>& names) {
  const int streamFd = dup(folderFd);
  if (streamFd < 0) return false;
  DIR* stream = fdopendir(streamFd);
  if (stream == nullptr) {
    close(streamFd);
    return false;
  }
  while (const dirent* entry = readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(stream);
  return true;
}

bool UnlinkEntry(int parentFd, const char* name, int flags) {
  return unlinkat(parentFd, name, flags) == 0 || errno == ENOENT;
}

bool RemoveEntry(int parentFd, const char* name) {
  struct stat st {};
  if (fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return UnlinkEntry(parentFd, name, 0);
  const int folderFd = openat(parentFd, name, kOpenFolderFlags);
  if (folderFd < 0) return BecameNonFolder(errno) && UnlinkEntry(parentFd, name, 0);
  const bool emptied = RemoveFolderContents(folderFd);
  close(folderFd);
  return emptied && UnlinkEntry(parentFd, name, AT_REMOVEDIR);
}

bool RemoveFolderContents(int folderFd) {
  GrantOwnerAccess(folderFd);
  std::vector<std::string> names;
  if (!ListEntries(folderFd, names)) return false;
  bool all = true;
  for (const std::string& name : names) all = RemoveEntry(folderFd, name.c_str()) && all;
  return all;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsRefused(const std::string& path) {
  if (path.empty() || path == "/") return true;
  const size_t slash = path.rfind('/');
  const std::string_view last =
      slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
  return last == "." || last == "..";
}

RemovalResult Unlinked(const std::string& path) {
  if (unlink(path.c_str()) == 0) return RemovalResult::Removed;
  return errno == ENOENT ? RemovalResult::Missing : RemovalResult::Failed;
}

}  // namespace

RemovalResult RemoveTree(const std::string& rawPath) {
  const std::string path = WithoutTrailingSlashes(rawPath);
  if (IsRefused(path)) return RemovalResult::Failed;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    return errno == ENOENT ? RemovalResult::Missing : RemovalResult::Failed;
  }
  if (!S_ISDIR(st.st_mode)) return Unlinked(path);
  const int folderFd = open(path.c_str(), kOpenFolderFlags);
  if (folderFd < 0) return BecameNonFolder(errno) ? Unlinked(path) : RemovalResult::Failed;
  const bool emptied = RemoveFolderContents(folderFd);
  close(folderFd);
  if (!emptied || rmdir(path.c_str()) != 0) return RemovalResult::Failed;
  return RemovalResult::Removed;
}

}  // namespace gleaner

#endif  // !_WIN32
