#include "core/replace/file_writer.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "core/files/checked_write.h"
#include "core/files/file_beside.h"
#include "core/files/file_in_place.h"

namespace gleaner {
namespace {

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : path;
}

bool Writable(const std::string& path, int mode) { return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0; }

// Why the file may not be written at all; empty when it may.
std::string Refusal(const std::string& target, int fd) {
  int flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    if (flags & FS_IMMUTABLE_FL) return "it is immutable";
    if (flags & FS_APPEND_FL) return "it is append-only";
  }
  struct statvfs volume {};
  if (fstatvfs(fd, &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0) return "it is on a read-only file system";
  if (!Writable(target, W_OK)) {
    switch (errno) {
      case EROFS: return "it is on a read-only file system";
      case EACCES: return "there is no permission to write it";
      case ETXTBSY: return "it is a program that is running";
      default: return std::strerror(errno);
    }
  }
  return {};
}

// Why a new file renamed over the target would change what it is; empty
// when one would not.
std::string InPlaceReason(const std::string& target, const struct stat& st) {
  if (st.st_nlink > 1) return "it has " + std::to_string(st.st_nlink) + " hard links";
  if (st.st_uid != geteuid()) return "it belongs to another user";
  if (!Writable(FolderOf(target), W_OK | X_OK)) return "its folder takes no new file";
  return {};
}

// Gives the new file FD the target's group and extended attributes (the
// ACLs are among them); why it could not, else empty.
std::string CopyAttributes(int from, int to, const struct stat& st) {
  struct stat made {};
  if (fstat(to, &made) != 0) return std::strerror(errno);
  if (made.st_gid != st.st_gid && fchown(to, static_cast<uid_t>(-1), st.st_gid) != 0) {
    return "its group cannot be given to a new file";
  }
  ssize_t size = flistxattr(from, nullptr, 0);
  if (size < 0) return errno == ENOTSUP ? std::string() : "its extended attributes cannot be read";
  std::vector<char> names(static_cast<size_t>(size));
  size = flistxattr(from, names.data(), names.size());
  if (size < 0) return "its extended attributes cannot be read";
  for (size_t at = 0; at < static_cast<size_t>(size); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    const ssize_t length = fgetxattr(from, name, nullptr, 0);
    if (length < 0) return "its extended attributes cannot be read";
    std::vector<char> value(static_cast<size_t>(length));
    const ssize_t got = fgetxattr(from, name, value.data(), value.size());
    if (got < 0 || fsetxattr(to, name, value.data(), static_cast<size_t>(got), 0) != 0) {
      return std::string("its extended attribute ") + name + " cannot be given to a new file";
    }
  }
  return {};
}

bool KeepTimes(int fd, const struct stat& st) {
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  return futimens(fd, times) == 0;
}

int64_t FirstDifference(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return static_cast<int64_t>(i);
}

bool Matches(const Fingerprint& expected, const FileText& now) {
  if (expected.inode == 0) return expected.sha256 == now.fingerprint.sha256;
  return expected == now.fingerprint;
}

WriteOutcome Skipped(std::string why) {
  WriteOutcome outcome;
  outcome.fate = WriteFate::Skipped;
  outcome.why = std::move(why);
  return outcome;
}

WriteOutcome ChangedSince() {
  WriteOutcome outcome = Skipped(kChangedSince);
  outcome.changedSince = true;
  return outcome;
}

WriteOutcome Failed(std::string why, std::string state, bool stop) {
  WriteOutcome outcome;
  outcome.why = std::move(why);
  outcome.state = std::move(state);
  outcome.stop = stop;
  return outcome;
}

bool Unchanged(const std::string& target, const Fingerprint& print) {
  struct stat now {};
  return ::stat(target.c_str(), &now) == 0 && SameStat(print, now);
}

WriteOutcome InPlace(const WriteRequest& request, const std::string& target, const FileText& file,
                     std::string reason) {
  Descriptor out;
  out.fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (out.fd < 0) {
    if (errno == ETXTBSY) return Skipped("it is a program that is running");
    return Skipped(std::strerror(errno));
  }
  WriteOutcome outcome;
  outcome.way = WriteWay::InPlace;
  if (request.backup) {
    std::string why = request.backup(WriteWay::InPlace, file);
    if (!why.empty()) return Failed("its backup could not be made: " + why, "left as it was", true);
  }
  if (request.beforeCommit) request.beforeCommit();
  struct stat now {};
  if (fstat(out.fd, &now) != 0 || !SameStat(file.fingerprint, now)) return ChangedSince();
  const int64_t from = FirstDifference(file.bytes, request.newBytes);
  const int error = RewriteInPlace(out.fd, request.newBytes, file.fingerprint.size, from);
  if (error != 0) {
    struct stat grown {};
    const int64_t size = fstat(out.fd, &grown) == 0 ? grown.st_size : static_cast<int64_t>(request.newBytes.size());
    const int restored = RewriteInPlace(out.fd, file.bytes, size, from);
    const bool kept = restored == 0 && KeepTimes(out.fd, file.st);
    return Failed(std::strerror(error),
                  kept ? "restored from its backup" : "it could not be restored: its backup is kept", true);
  }
  if (request.keepModificationTime && !KeepTimes(out.fd, file.st)) {
    outcome.why = std::move(reason);
    outcome.fate = WriteFate::Written;
    outcome.state = "its modification time could not be set back";
    return outcome;
  }
  outcome.fate = WriteFate::Written;
  outcome.why = std::move(reason);
  return outcome;
}

}  // namespace

WriteOutcome WriteReplaced(const WriteRequest& request, FileTextReader& reader) {
  const std::string target = RealPath(request.path);
  const FileText file = reader.Read(target, request.legacyEncoding, false);
  if (!file.refusal.empty()) return Skipped(file.refusal);
  if (!Matches(request.expected, file)) return ChangedSince();
  WriteOutcome done;
  {
    Descriptor in;
    in.fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in.fd < 0) return Skipped(std::strerror(errno));
    std::string refusal = Refusal(target, in.fd);
    if (!refusal.empty()) return Skipped(std::move(refusal));
    std::string reason = InPlaceReason(target, file.st);
    if (reason.empty()) {
      FileBeside beside;
      std::string failure = beside.Begin(target);
      if (!failure.empty()) return Skipped(beside.Reason());
      if (request.tempMade) request.tempMade(beside.TempPath());
      reason = CopyAttributes(in.fd, beside.Fd(), file.st);
      if (reason.empty()) {
        if (request.backup) {
          std::string why = request.backup(WriteWay::Rename, file);
          if (!why.empty()) return Failed("its backup could not be made: " + why, "left as it was", true);
        }
        if (!beside.Write(request.newBytes.data(), request.newBytes.size())) {
          return Failed(beside.Reason(), "left as it was", true);
        }
        if (request.keepModificationTime && !KeepTimes(beside.Fd(), file.st)) {
          return Failed(std::strerror(errno), "left as it was", false);
        }
        bool changed = false;
        const auto lastCheck = [&]() -> std::string {
          if (request.beforeCommit) request.beforeCommit();
          changed = !Unchanged(target, file.fingerprint);
          return changed ? kChangedSince : "";
        };
        failure = beside.Commit(file.st.st_mode & 07777, lastCheck);
        if (changed) return ChangedSince();
        if (!failure.empty()) return Failed(beside.Reason(), "left as it was", true);
        done.fate = WriteFate::Written;
        done.way = WriteWay::Rename;
        if (beside.FolderSyncError() != 0) {
          done.state = std::string("its folder could not be flushed: ") + std::strerror(beside.FolderSyncError());
        }
      }
    }
    if (done.fate != WriteFate::Written) done = InPlace(request, target, file, std::move(reason));
  }
  if (done.fate == WriteFate::Written) done.sha256After = Sha256Hex(request.newBytes);
  return done;
}

}  // namespace gleaner
