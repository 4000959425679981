// Extraction folders are deleted recursively later; in a folder every user
// can write to, a predictable name could be planted or swapped by someone
// else. A private folder of our own closes that door. The lock inside says
// that its run is still alive: a run killed before its window closed leaves
// an unlocked folder, which the next start removes.
#include "core/files/temp_path.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "core/files/tree_remove.h"
#endif

#include <filesystem>
#include <system_error>
#include <vector>

namespace gleaner {

#ifdef _WIN32

std::string MakePrivateTempPath() {
  const DWORD needed = GetTempPathA(0, nullptr);
  if (needed == 0) return {};
  std::vector<char> buffer(needed + 1, '\0');
  const DWORD length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length == 0 || length >= buffer.size()) return {};
  return std::string(buffer.data(), length);
}

void ReleasePrivateTempPath(const std::string&) {}

int RemoveAbandonedTempPaths(const std::string&) { return 0; }

#else

namespace {

constexpr char kPrefix[] = "gleaner-";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kRandomLength = 6;  // mkdtemp's XXXXXX
constexpr char kLockName[] = "gleaner.lock";
constexpr char kNewLockName[] = "gleaner.lock.new";

// The open lock files, by folder path; closing one lets its lock go.
std::mutex g_locksMutex;
std::map<std::string, int>& Locks() {
  static std::map<std::string, int> locks;
  return locks;
}

std::string SystemTemp() {
  std::error_code error;
  const std::filesystem::path systemTemp = std::filesystem::temp_directory_path(error);
  return error ? std::string() : systemTemp.string();
}

// Made under another name and renamed once locked: a starting run that
// looks in between sees no lock file, not an unlocked one.
int CreateLockedFile(int folderFd) {
  const int fd = openat(folderFd, kNewLockName, O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    unlinkat(folderFd, kNewLockName, 0);
    return -1;
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  const ssize_t written = write(fd, pid.data(), pid.size());
  (void)written;  // the id is for people; the lock is what counts
  if (renameat(folderFd, kNewLockName, folderFd, kLockName) != 0) {
    close(fd);
    unlinkat(folderFd, kNewLockName, 0);
    return -1;
  }
  return fd;
}

bool LooksLikeOurName(const std::string& name) {
  return name.size() == kPrefixLength + kRandomLength && name.compare(0, kPrefixLength, kPrefix) == 0;
}

// Whether FOLDER (a name inside the temporary folder TEMPFD) is a private
// folder of ours that nobody holds; it is then removed with the lock held.
bool RemoveIfAbandoned(int tempFd, const std::string& temp, const std::string& name) {
  struct stat st;
  if (fstatat(tempFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  const int folderFd = openat(tempFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) return false;
  const int lockFd = openat(folderFd, kLockName, O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  close(folderFd);
  if (lockFd < 0) return false;  // no lock file: not known to be ours
  struct stat lockStat;
  const bool taken = fstat(lockFd, &lockStat) == 0 && S_ISREG(lockStat.st_mode) &&
                     lockStat.st_uid == geteuid() && flock(lockFd, LOCK_EX | LOCK_NB) == 0;
  bool removed = false;
  if (taken) {
    std::string path = temp;
    if (path.empty() || path.back() != '/') path += '/';
    removed = RemoveTree(path + name) == RemovalResult::Removed;
  }
  close(lockFd);
  return removed;
}

}  // namespace

std::string MakePrivateTempPath() {
  const std::string systemTemp = SystemTemp();
  if (systemTemp.empty()) return {};
  std::string folder = (std::filesystem::path(systemTemp) / "gleaner-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return {};  // mkdtemp makes it 0700
  folder += '/';
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd >= 0) {
    const int lockFd = CreateLockedFile(folderFd);
    close(folderFd);
    if (lockFd >= 0) {
      const std::lock_guard<std::mutex> guard(g_locksMutex);
      Locks()[folder] = lockFd;
    }
  }
  return folder;
}

void ReleasePrivateTempPath(const std::string& path) {
  const std::lock_guard<std::mutex> guard(g_locksMutex);
  const auto found = Locks().find(path);
  if (found == Locks().end()) return;
  close(found->second);
  Locks().erase(found);
}

int RemoveAbandonedTempPaths(const std::string& systemTemp) {
  const std::string temp = systemTemp.empty() ? SystemTemp() : systemTemp;
  if (temp.empty()) return 0;
  DIR* dir = opendir(temp.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> candidates;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (LooksLikeOurName(name)) candidates.push_back(name);
  }
  int removed = 0;
  for (const std::string& name : candidates) {
    if (RemoveIfAbandoned(dirfd(dir), temp, name)) ++removed;
  }
  closedir(dir);
  return removed;
}

#endif

}  // namespace gleaner
