// A file written beside the one it is to replace, taking that one's place
// only once it is whole: the settings file's saves and printed documents.
//
// Contract: Begin checks the target: missing, a regular file, or a link that
// ends at one (the file it ends at is the one replaced, the link stays);
// anything else (a FIFO, a device, a socket, a folder, a dangling link) is
// refused before anything is made, and so, when asked, is a target the
// process may not write (read-only), as the shell's '>' refuses it. It then
// makes a new file of mode 0600 with an unpredictable name in the target's
// folder. Commit flushes it to the disk, gives it its mode (the one asked
// for, else the replaced file's, else 0666 less the umask) and the replaced
// file's owner and group where the process may give them (the group alone,
// else neither: the write goes on), asks LASTCHECK, when given, whether the
// rename may still go ahead (a non-empty answer is the reason it may not),
// renames it over the target, so a reader sees the old file or the new one,
// never a part, and flushes the folder so the rename outlives a crash (or,
// asked for FolderFlush::ByCaller, leaves that flush to a caller who renames
// many files into one folder and flushes it once for them all). Discard, and the
// destructor when Commit was not reached, remove the new file only: the
// target is never removed or emptied here.
//
// Failure: Begin and Commit return the sentence naming the target and why
// ("The file "x" cannot be written: it is a FIFO, not a regular file."),
// empty when they went through; after a failed Commit the target is as it
// was. Nothing is thrown. One object per job, any one thread.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace gleaner {

class FileBeside {
 public:
  FileBeside() = default;
  ~FileBeside();
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  enum class ReadOnly { Replace, Refuse };
  std::string Begin(const std::string& target, ReadOnly readOnly = ReadOnly::Replace);
  int Fd() const { return fd_; }
  // The new file's name, for writers that only take a name.
  const std::string& TempPath() const { return temp_; }
  enum class FolderFlush { Now, ByCaller };
  std::string Commit(std::optional<mode_t> mode = std::nullopt,
                     const std::function<std::string()>& lastCheck = {},
                     FolderFlush folderFlush = FolderFlush::Now);
  // After a Commit that went through: the errno of the folder's flush, 0
  // when it went through (the new file is in place either way).
  int FolderSyncError() const { return folderSyncError_; }
  // The file the rename goes over: the link's end for a link.
  const std::string& Replaced() const { return replaced_; }
  void Discard();
  // Writes all of DATA to the new file (core/files/checked_write.h); false
  // with Reason set when it fails.
  bool Write(const char* data, size_t size);
  // Why the last Begin, Write or Commit failed, for a sentence of the
  // caller's own: "it is a FIFO, not a regular file", "No space left on
  // device".
  const std::string& Reason() const { return reason_; }

 private:
  std::string target_;  // the shown name
  std::string replaced_;  // where the rename goes: the link's end for a link
  std::string temp_;
  std::string Refused(std::string why);

  std::optional<mode_t> oldMode_;
  std::optional<std::pair<uid_t, gid_t>> oldOwner_;
  std::string reason_;
  int fd_ = -1;
  int folderSyncError_ = 0;
};

}  // namespace gleaner
