/*
 * Puts new content in a file in two stages, so that the preparing of many files can be kept apart
 * from their commits. `PrepareWrite` checks that the file is still the expected one, chooses
 * between renaming a new file over it and rewriting it in place, and gets everything ready in a
 * `PendingWrite`. `FinishWrite` looks at the file a last time and then commits. Rename is
 * preferred; in place is used where a new file would lose something of the old one.
 * `WriteReplaced` runs both stages for a single file.
 */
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

// Owns its descriptor, with -1 for none. It must not be copied, as both copies would close the
// same number.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Resolves links, so that a rename replaces the file a link leads to and not the link. A path that
// cannot be resolved is returned unchanged, and the read that follows gives the reason.
std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : path;
}

// Asks with the effective user and group, which are the ones a write is judged by. On false,
// `errno` is left for the caller to read.
bool Writable(const std::string& path, int mode) { return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0; }

// Why the file may not be written at all; empty when it may.
std::string Refusal(const std::string& target, int fd) {
  // Many file systems have no such flags; a failing `ioctl` therefore says nothing against
  // writing.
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
  // After a rename the other names would still lead to the old content.
  if (st.st_nlink > 1) return "it has " + std::to_string(st.st_nlink) + " hard links";
  // A new file belongs to whoever creates it, so a rename would change the owner.
  if (st.st_uid != geteuid()) return "it belongs to another user";
  if (!Writable(FolderOf(target), W_OK | X_OK)) return "its folder takes no new file";
  return {};
}

// Gives the new file FD the target's group and extended attributes (the
// ACLs are among them); why it could not, else empty.
std::string CopyAttributes(int from, int to, const struct stat& st) {
  struct stat made {};
  if (fstat(to, &made) != 0) return std::strerror(errno);
  // An owner of -1 leaves the owner alone and changes just the group.
  if (made.st_gid != st.st_gid && fchown(to, static_cast<uid_t>(-1), st.st_gid) != 0) {
    return "its group cannot be given to a new file";
  }
  ssize_t size = flistxattr(from, nullptr, 0);
  // A file system without extended attributes has none to carry over, so this is success.
  if (size < 0) return errno == ENOTSUP ? std::string() : "its extended attributes cannot be read";
  std::vector<char> names(static_cast<size_t>(size));
  size = flistxattr(from, names.data(), names.size());
  if (size < 0) return "its extended attributes cannot be read";
  // The names lie end to end, each closed by a NUL. For "user.a\0user.b\0" `at` goes 0, 7, 14 and
  // stops at the size.
  for (size_t at = 0; at < static_cast<size_t>(size); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    // The first call asks for the length alone; the second fills a buffer of that size, and what
    // it returned is the length set on the new file.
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

// Sets access and modification time; the change time cannot be set and moves on by itself.
bool KeepTimes(int fd, const struct stat& st) {
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  return futimens(fd, times) == 0;
}

// Gives 2 for "abcd" and "abXd". When one is the start of the other, it gives the shorter length.
int64_t FirstDifference(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return static_cast<int64_t>(i);
}

// An expected inode of 0 means that only the content is compared; otherwise the whole fingerprint
// has to agree.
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

// Leaves `fate` at its default, unlike `Skipped`. `state` says what condition the file was left
// in.
WriteOutcome Failed(std::string why, std::string state, bool stop) {
  WriteOutcome outcome;
  outcome.why = std::move(why);
  outcome.state = std::move(state);
  outcome.stop = stop;
  return outcome;
}

// Asks by path, not by descriptor, so another file put under the same name is noticed too.
bool Unchanged(const std::string& target, const Fingerprint& print) {
  struct stat now {};
  return ::stat(target.c_str(), &now) == 0 && SameStat(print, now);
}

}  // namespace

// Holds what passes from prepare to finish. `way` decides which members count: `beside` for a
// rename, `out` and `look` for in place. Dropping the state lets go of whichever is held.
struct PendingWrite::State {
  std::string target;
  FileText file;
  WriteWay way = WriteWay::Rename;
  std::string reason;  // in place: why
  FileBeside beside;   // rename: the new file, written whole
  Descriptor out;      // in place: the target open for writing
  Fingerprint look;    // in place: the stat the last look expects
};

PendingWrite::PendingWrite() = default;
PendingWrite::~PendingWrite() = default;
PendingWrite::PendingWrite(PendingWrite&&) noexcept = default;
PendingWrite& PendingWrite::operator=(PendingWrite&&) noexcept = default;

WriteWay PendingWrite::Way() const { return state ? state->way : WriteWay::Rename; }

// Names the folder whose entry a rename changes, for a caller that flushes folders itself. It is
// empty in place, where no entry changes.
std::string PendingWrite::Folder() const {
  return state && state->way == WriteWay::Rename ? FolderOf(state->beside.Replaced()) : std::string();
}

void PendingWrite::Discard() { state.reset(); }

namespace {

// Returns nothing when the file is ready to be rewritten, else the outcome that ends it. No
// content is overwritten here.
std::optional<WriteOutcome> PrepareInPlace(const WriteRequest& request, PendingWrite::State& state) {
  state.way = WriteWay::InPlace;
  // `PrepareRename` may come here after it has begun a new file, which is no longer wanted.
  state.beside.Discard();
  // There is no O_TRUNC, so the old content stays until the finish. O_NONBLOCK keeps the open from
  // waiting if a pipe has taken the path's place.
  state.out.fd = ::open(state.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (state.out.fd < 0) {
    if (errno == ETXTBSY) return Skipped("it is a program that is running");
    return Skipped(std::strerror(errno));
  }
  if (request.backup) {
    std::string why = request.backup(WriteWay::InPlace, state.file);
    if (!why.empty()) return Failed("its backup could not be made: " + why, "left as it was", true);
  }
  // The reservation changes the file's change time: the look that follows
  // compares with the times it leaves, once the file is seen as read.
  state.look = state.file.fingerprint;
  struct stat now {};
  if (fstat(state.out.fd, &now) != 0 || !SameStat(state.look, now)) return ChangedSince();
  // Room for the longer content is claimed before any of it is written, so a full disk shows up
  // while the old content is still whole.
  const int reserved = ReserveGrowth(state.out.fd, state.file.fingerprint.size,
                                     static_cast<int64_t>(request.newBytes.size()));
  if (reserved != 0) return Failed(std::strerror(reserved), "left as it was", true);
  if (fstat(state.out.fd, &now) != 0) return Skipped(std::strerror(errno));
  const Fingerprint reservedLook = FingerprintOf(now, {});
  // Only the two times are taken over. The other expectations stay those of the first reading, so
  // the last look still compares with that.
  state.look.mtimeNs = reservedLook.mtimeNs;
  state.look.ctimeNs = reservedLook.ctimeNs;
  return std::nullopt;
}

// Attributes are copied before the backup and the content. If they cannot be, the file goes the
// in-place way with no backup made yet, and `request.backup` is called once, with the way really
// used.
std::optional<WriteOutcome> PrepareRename(const WriteRequest& request, PendingWrite::State& state, int in) {
  std::string failure = state.beside.Begin(state.target);
  if (!failure.empty()) return Skipped(state.beside.Reason());
  if (request.tempMade) request.tempMade(state.beside.TempPath());
  state.reason = CopyAttributes(in, state.beside.Fd(), state.file.st);
  if (!state.reason.empty()) return PrepareInPlace(request, state);
  if (request.backup) {
    std::string why = request.backup(WriteWay::Rename, state.file);
    if (!why.empty()) return Failed("its backup could not be made: " + why, "left as it was", true);
  }
  if (!state.beside.Write(request.newBytes.data(), request.newBytes.size())) {
    return Failed(state.beside.Reason(), "left as it was", true);
  }
  // Must follow the write, which would itself set a new modification time.
  if (request.keepModificationTime && !KeepTimes(state.beside.Fd(), state.file.st)) {
    return Failed(std::strerror(errno), "left as it was", false);
  }
  StartWriteBack(state.beside.Fd());
  return std::nullopt;
}

WriteOutcome FinishInPlace(const WriteRequest& request, PendingWrite::State& state) {
  const FileText& file = state.file;
  const int fd = state.out.fd;
  // The hook runs before the last look, so a change made while it runs is still caught.
  if (request.beforeCommit) request.beforeCommit();
  struct stat now {};
  if (fstat(fd, &now) != 0 || !SameStat(state.look, now)) return ChangedSince();
  // Bytes up to the first difference are the same in both contents and need no rewriting.
  const int64_t from = FirstDifference(file.bytes, request.newBytes);
  const int error = RewriteInPlace(fd, request.newBytes, file.fingerprint.size, from);
  if (error != 0) {
    // A failed rewrite may have left the file at another length, so the present size is asked for.
    // The old bytes, still held in memory, are then written back from the same offset, and the old
    // times are set only if that worked.
    struct stat grown {};
    const int64_t size = fstat(fd, &grown) == 0 ? grown.st_size : static_cast<int64_t>(request.newBytes.size());
    const int restored = RewriteInPlace(fd, file.bytes, size, from);
    const bool kept = restored == 0 && KeepTimes(fd, file.st);
    return Failed(std::strerror(error),
                  kept ? "restored from its backup" : "it could not be restored: its backup is kept", true);
  }
  WriteOutcome outcome;
  outcome.fate = WriteFate::Written;
  outcome.way = WriteWay::InPlace;
  outcome.why = state.reason;
  // The content is already in place, so a failure here is noted in `state` and the file still
  // counts as written.
  if (request.keepModificationTime && !KeepTimes(fd, file.st)) {
    outcome.state = "its modification time could not be set back";
  }
  return outcome;
}

WriteOutcome FinishRename(const WriteRequest& request, PendingWrite::State& state, FolderFlush folderFlush) {
  bool changed = false;
  // A non-empty answer calls the commit off. `changed` is kept apart so that a changed file can be
  // told from a commit that failed for another reason.
  const auto lastCheck = [&]() -> std::string {
    if (request.beforeCommit) request.beforeCommit();
    changed = !Unchanged(state.target, state.file.fingerprint);
    return changed ? kChangedSince : "";
  };
  // The mask keeps the permission, set-id and sticky bits and drops the file type: 0100644 becomes
  // 0644.
  const std::string failure =
      state.beside.Commit(state.file.st.st_mode & 07777, lastCheck,
                          folderFlush == FolderFlush::Now ? FileBeside::FolderFlush::Now
                                                          : FileBeside::FolderFlush::ByCaller);
  if (changed) return ChangedSince();
  if (!failure.empty()) return Failed(state.beside.Reason(), "left as it was", true);
  WriteOutcome done;
  done.fate = WriteFate::Written;
  done.way = WriteWay::Rename;
  // The rename has been made by now, so a folder that could not be flushed is reported but does
  // not undo the result.
  if (state.beside.FolderSyncError() != 0) {
    done.state = std::string("its folder could not be flushed: ") + std::strerror(state.beside.FolderSyncError());
  }
  return done;
}

}  // namespace

// An empty return means `pending` is ready for `FinishWrite`; an outcome means the file is done
// with and `pending` is empty.
std::optional<WriteOutcome> PrepareWrite(const WriteRequest& request, FileTextReader& reader,
                                         PendingWrite& pending) {
  pending.state = std::make_unique<PendingWrite::State>();
  PendingWrite::State& state = *pending.state;
  state.target = RealPath(request.path);
  state.file = reader.Read(state.target, request.legacyEncoding, false);
  std::optional<WriteOutcome> outcome;
  if (!state.file.refusal.empty()) {
    outcome = Skipped(state.file.refusal);
  } else if (!Matches(request.expected, state.file)) {
    outcome = ChangedSince();
  } else {
    Descriptor in;
    // Opened for reading just to query flags and attributes; `in` closes it at the end of this
    // branch.
    in.fd = ::open(state.target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    std::string refusal = in.fd < 0 ? std::string(std::strerror(errno)) : Refusal(state.target, in.fd);
    if (!refusal.empty()) {
      outcome = Skipped(std::move(refusal));
    } else {
      state.reason = InPlaceReason(state.target, state.file.st);
      outcome = state.reason.empty() ? PrepareRename(request, state, in.fd) : PrepareInPlace(request, state);
    }
  }
  if (outcome) {
    // The way must be read before `Discard`, which frees the object `state` refers to.
    outcome->way = state.way;
    pending.Discard();
  }
  return outcome;
}

// Without a prepared state it reports EBADF and touches nothing. `request` must be the one given
// to `PrepareWrite`, since its new bytes are used again here.
WriteOutcome FinishWrite(const WriteRequest& request, PendingWrite& pending, FolderFlush folderFlush) {
  if (!pending.state) return Failed(std::strerror(EBADF), "left as it was", true);
  WriteOutcome outcome = pending.state->way == WriteWay::InPlace ? FinishInPlace(request, *pending.state)
                                                                 : FinishRename(request, *pending.state, folderFlush);
  outcome.way = pending.state->way;
  // The target's descriptor and the new file go now, not at the batch's end.
  if (pending.state->way == WriteWay::InPlace) {
    ::close(pending.state->out.fd);
    // Marks the descriptor as gone, so the destructor does not close a number that may by then
    // belong to another file.
    pending.state->out.fd = -1;
  }
  return outcome;
}

WriteOutcome WriteReplaced(const WriteRequest& request, FileTextReader& reader) {
  PendingWrite pending;
  if (std::optional<WriteOutcome> early = PrepareWrite(request, reader, pending)) return *early;
  WriteOutcome done = FinishWrite(request, pending, FolderFlush::Now);
  // The hash is of the bytes handed in, not of a fresh reading of the file, and is set only when
  // they were written.
  if (done.fate == WriteFate::Written) done.sha256After = Sha256Hex(request.newBytes);
  return done;
}

}  // namespace gleaner
