/*
 * Writes members under temporary names in the extraction folder and renames each into place once
 * it is complete. The folder may be made late: until the first CreatePart only its path and an
 * open parent are kept. A part borrows the folder's descriptor, so the folder must outlive it.
 * Write and SetModified must come before Commit, which closes the file; a part not committed is
 * removed by its destructor.
 */
#include "platform/extract/extract_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace gleaner {
namespace {

// Private to the extractor's user: archives may hold anything.
constexpr mode_t kMemberMode = 0600;
constexpr int kPartNameAttempts = 64;

std::string PartName(unsigned counter) {
  return ".gleaner-part-" + std::to_string(getpid()) + "-" + std::to_string(counter);
}

}  // namespace

ExtractFolder::~ExtractFolder() {
  if (fd_ >= 0) close(fd_);
  if (parentFd_ >= 0) close(parentFd_);
}

int ExtractFolder::Open(const std::string& path) {
  fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  return fd_ < 0 ? errno : 0;
}

int ExtractFolder::OpenWhenNeeded(const std::string& path) {
  if (Open(path) == 0 || errno != ENOENT) return fd_ < 0 ? errno : 0;
  const size_t slash = path.find_last_of('/');
  // "out" gives ".", "/out" gives "/", and "/a/out" gives "/a". The parent's descriptor lets Space
  // answer before the folder exists.
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  parentFd_ = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd_ < 0) return errno;
  pending_ = path;
  return 0;
}

int ExtractFolder::MakeNow() {
  // A folder that has appeared meanwhile is accepted, but Open still refuses it if it is a
  // symbolic link or no directory. On failure pending_ stays set, so the next CreatePart tries
  // again.
  if (mkdir(pending_.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  if (Open(pending_) != 0) return errno;
  pending_.clear();
  close(parentFd_);
  parentFd_ = -1;
  return 0;
}

bool ExtractFolder::Holds(const std::string& name) const {
  if (!pending_.empty()) return false;
  struct stat st;
  return fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void ExtractFolder::Space(uint64_t* available, uint64_t* total) const {
  struct statvfs vfs;
  // Zeros on failure leave an ExtractBudget built from them with nothing to write.
  if (fstatvfs(pending_.empty() ? fd_ : parentFd_, &vfs) != 0) {
    *available = *total = 0;
    return;
  }
  *available = uint64_t{vfs.f_bavail} * vfs.f_frsize;
  *total = uint64_t{vfs.f_blocks} * vfs.f_frsize;
}

int ExtractFolder::CreatePart(PartFile* part) {
  if (!pending_.empty()) {
    if (const int error = MakeNow()) return error;
  }
  for (int attempt = 0; attempt < kPartNameAttempts; ++attempt) {
    std::string name = PartName(partCounter_++);
    // O_EXCL refuses a name already taken, even by a symbolic link; the loop then tries the next
    // counter.
    const int fd = openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          kMemberMode);
    if (fd >= 0) {
      part->dirFd_ = fd_;
      part->fd_ = fd;
      part->name_ = std::move(name);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

PartFile::~PartFile() { Discard(); }

int PartFile::Write(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

void PartFile::SetModified(time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  futimens(fd_, times);
}

int PartFile::Commit(const std::string& name, bool replace) {
  // Some file systems report a failed write only at close. fd_ is reset either way so it is not
  // closed twice, and name_ stays set so that Discard removes the file.
  if (close(fd_) != 0) {
    fd_ = -1;
    return errno;
  }
  fd_ = -1;
  // RENAME_NOREPLACE makes the check for an existing name and the rename one step; a taken name
  // gives EEXIST.
  const unsigned flags = replace ? 0 : RENAME_NOREPLACE;
  if (renameat2(dirFd_, name_.c_str(), dirFd_, name.c_str(), flags) != 0) return errno;
  name_.clear();
  return 0;
}

// Does nothing after a successful Commit, which has cleared both fields, and may be called
// repeatedly.
void PartFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!name_.empty()) unlinkat(dirFd_, name_.c_str(), 0);
  name_.clear();
}

}  // namespace gleaner
