/*
 * Carries a file's replacement from a temporary sibling to the final rename, with fd_ and temp_ as
 * the shared state. Begin sets both, Write sends bytes through fd_, and Commit closes the one and
 * renames the other into place. Each is reset once its descriptor or name is gone, so Discard can
 * run from Begin, a failed Commit or the destructor and clean up just what is left.
 */
#include "core/files/file_beside.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/files/checked_write.h"
#include "core/files/open_file.h"

namespace gleaner {
namespace {

// The longest part of the target's name kept in the new file's name, so
// ".NAME.XXXXXX" stays within a name's limit.
constexpr size_t kNameKept = 200;

std::string Name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// umask() tells the current mask only by setting another, so the old one is put straight back. A
// mask of 022 gives 0644.
mode_t DefaultMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

FileBeside::~FileBeside() { Discard(); }

std::string FileBeside::Refused(std::string why) {
  reason_ = std::move(why);
  return "The file \"" + target_ + "\" cannot be written: " + reason_ + ".";
}

bool FileBeside::Write(const char* data, size_t size) {
  const int error = WriteAll(fd_, data, size);
  if (error != 0) reason_ = std::strerror(error);
  return error == 0;
}

std::string FileBeside::Begin(const std::string& target, ReadOnly readOnly) {
  Discard();
  target_ = target;
  replaced_ = target;
  oldMode_.reset();
  oldOwner_.reset();
  reason_.clear();
  folderSyncError_ = 0;
  struct stat own {};
  struct stat info {};
  if (lstat(target.c_str(), &own) == 0) {
    // lstat found the name itself, so ENOENT from stat means a link whose end is missing.
    if (stat(target.c_str(), &info) != 0) {
      return Refused(errno == ENOENT ? "it is a link to a file that does not exist" : std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) return Refused("it is " + KindOfNonRegular(info.st_mode) + ", not a regular file");
    oldMode_ = info.st_mode & 07777;
    oldOwner_ = std::make_pair(info.st_uid, info.st_gid);
    // Asked of the effective user, as opening it for writing would be.
    if (readOnly == ReadOnly::Refuse && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return Refused(errno == EACCES || errno == EROFS ? "it is read-only" : std::strerror(errno));
    }
    // rename would replace the link itself, so the path it ends at is used instead.
    if (S_ISLNK(own.st_mode)) {
      const std::unique_ptr<char, decltype(&free)> real(realpath(target.c_str(), nullptr), &free);
      if (real == nullptr) return Refused(std::strerror(errno));
      replaced_ = real.get();
    }
  } else if (errno != ENOENT) {
    return Refused(std::strerror(errno));
  }
  // A dot, at most 200 bytes, a dot and six characters: 208 bytes at most, under the usual limit
  // of 255.
  std::string name = Name(replaced_).substr(0, kNameKept);
  std::string pattern = FolderOf(replaced_) + "/." + name + ".XXXXXX";
  // mkostemp writes the name it chose into pattern, so temp_ can be taken from it only afterwards.
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return Refused(std::strerror(errno));
  temp_ = pattern;
  return {};
}

std::string FileBeside::Commit(std::optional<mode_t> mode, const std::function<std::string()>& lastCheck,
                               FolderFlush folderFlush) {
  // fd_ is -1 until a Begin goes through and again after a Commit, so a second Commit ends here.
  if (fd_ < 0) return Refused(std::strerror(EBADF));
  const mode_t wanted = mode ? *mode : oldMode_ ? *oldMode_ : DefaultMode();
  std::string failure;
  if (oldOwner_ && fchown(fd_, oldOwner_->first, oldOwner_->second) != 0) {
    // Another's file in a folder we may write: its group, when ours too.
    const int ignored = fchown(fd_, static_cast<uid_t>(-1), oldOwner_->second);
    (void)ignored;
  }
  // After the owner: a change of owner clears the set-id bits.
  const int synced = SyncFile(fd_);
  if (synced != 0) {
    failure = Refused(std::strerror(synced));
  } else if (fchmod(fd_, wanted) != 0) {
    failure = Refused(std::strerror(errno));
  }
  // Asked after the flush, which may be slow, so little time passes between the answer and the
  // rename.
  if (failure.empty() && lastCheck) {
    std::string why = lastCheck();
    if (!why.empty()) failure = Refused(std::move(why));
  }
  // close reports a write-back error some file systems keep until then.
  if (close(fd_) != 0 && failure.empty()) failure = Refused(std::strerror(errno));
  // Linux frees the descriptor even when close reports an error, so Discard must not close that
  // number again.
  fd_ = -1;
  if (failure.empty() && rename(temp_.c_str(), replaced_.c_str()) != 0) {
    failure = Refused(std::strerror(errno));
  }
  if (failure.empty()) {
    temp_.clear();
    if (folderFlush == FolderFlush::Now) folderSyncError_ = SyncFolder(replaced_);
  } else {
    Discard();
  }
  return failure;
}

void FileBeside::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace gleaner
