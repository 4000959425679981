// How a Replace writes one file's new bytes, and the checks before it.
//
// Contract: WriteReplaced writes REQUEST.newBytes over the file the listed
// path ends at (a link is followed; the link stays a link), after looking
// at it again:
//   - refused, nothing written (Skipped, with the reason; the file's
//     permissions are never changed to get through): no permission to
//     write it, a read-only mount, an immutable or append-only file, a
//     running program (ETXTBSY, in place).
//   - in place (file_in_place.h), after the backup, when a new file would
//     change what the file is: more than one hard link, another owner, a
//     folder that takes no new file, a group or extended attributes (ACLs
//     among them) that cannot be given to a new file.
//   - otherwise a new file beside it (file_beside.h), written whole, given
//     the owner, group, mode and extended attributes, flushed, and renamed
//     over it once the file is seen unchanged once more; the folder is
//     flushed.
// Before the first write the file is checked against REQUEST.expected
// (its fingerprint when the preview read it, stat and SHA-256); it is
// checked again right before the rename or the write in place. A file that
// differs is Skipped, "changed since the search", the new file removed.
// REQUEST.backup is called once the way is known and before anything is
// written; a non-empty answer stops the file (Failed, untouched). With
// keepModificationTime the old modification time is set back.
//
// The same in two halves, for a run that backs up many files before it
// writes any: PrepareWrite does every look up to REQUEST.backup and then
// what touches no byte of the file itself (the new file beside it written
// whole but not flushed; the room a file written in place grows into
// reserved), so a full disk is told here, in the files' order; FinishWrite
// then writes and commits, with its last look, on any one thread (one
// PendingWrite per thread; the request must outlive it). FinishWrite with
// FolderFlush::ByCaller leaves the folder's flush to the caller
// (PendingWrite::Folder says which); WriteReplaced is the two at once.
//
// Failure: a value. Failed says why and the state the file was left in:
// the rename path leaves it as it was; the in-place path restores it from
// the bytes read at once ("restored from its backup"), and says so when
// even that failed. `stop` asks the run to go no further (a full disk, an
// I/O error). Nothing is thrown.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/replace/file_text.h"
#include "core/replace/fingerprint.h"

namespace gleaner {

enum class WriteWay { Rename, InPlace };

struct WriteRequest {
  std::string path;  // as listed
  Fingerprint expected;
  std::string newBytes;
  bool keepModificationTime = false;
  // Called with the way and the file read again; non-empty: why it stops.
  // It may set newBytes, made from the very bytes it is handed (Apply makes
  // its edits there), so the bytes edited are the bytes backed up.
  std::function<std::string(WriteWay, const FileText&)> backup;
  // The new file beside the target, made: its name, for clearing after a crash.
  std::function<void(const std::string&)> tempMade;
  // Called right before the last look at the file (tests change it here).
  std::function<void()> beforeCommit;
  std::string legacyEncoding;
};

enum class WriteFate { Written, Skipped, Failed };

struct WriteOutcome {
  WriteFate fate = WriteFate::Failed;
  WriteWay way = WriteWay::Rename;
  std::string why;     // skipped or failed: why; written in place: why in place
  std::string state;   // failed: the state the file was left in
  bool stop = false;   // the run should stop
  bool changedSince = false;
  std::string sha256After;
};

WriteOutcome WriteReplaced(const WriteRequest& request, FileTextReader& reader);

// What PrepareWrite leaves open for FinishWrite; dropped unfinished, the
// new file beside the target is removed and the target never touched.
class PendingWrite {
 public:
  PendingWrite();
  ~PendingWrite();
  PendingWrite(PendingWrite&&) noexcept;
  PendingWrite& operator=(PendingWrite&&) noexcept;

  WriteWay Way() const;
  // The folder a rename went into, to be flushed; empty in place.
  std::string Folder() const;
  void Discard();

  struct State;
  std::unique_ptr<State> state;
};

// Empty: ready for FinishWrite. Otherwise the file's outcome (skipped,
// failed) and PENDING holds nothing.
std::optional<WriteOutcome> PrepareWrite(const WriteRequest& request, FileTextReader& reader,
                                         PendingWrite& pending);
enum class FolderFlush { Now, ByCaller };
WriteOutcome FinishWrite(const WriteRequest& request, PendingWrite& pending, FolderFlush folderFlush);

inline constexpr const char* kChangedSince = "changed since the search";

}  // namespace gleaner
