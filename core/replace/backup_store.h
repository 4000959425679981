// Where a Replace keeps what it needs to undo a run and to mend one a
// crash cut short: for each run a folder holding the old bytes of every
// file it writes and a journal of what it did, under
// $XDG_STATE_HOME/Gleaner/replace/ (~/.local/state/Gleaner/replace/ when the
// variable is unset), never inside a searched tree.
//
// Contract: a run's journal is a text file of one record a line, each made
// durable (written through the checked loop and flushed) before the step it
// announces: "file" (the backup of file N is on the disk: its path, the
// way it is written, its SHA-256 before and the one it is to have after),
// "temp" (the new file beside it, by name), "done", "failed", then "end"
// when the run is over; "temp", "done" and "failed" are written but not
// flushed on their own, since a crash that loses them loses nothing: the
// mending reads what each file holds and the temporary name is unique; an undo adds "undone" or "kept" per file and
// "undo" at its end. The backups of many files may be written unflushed
// (PendingBackup), flushed together, their folder flushed once
// (FlushFolder), and then announced by one write of their "file" records,
// flushed once (Files): a record is never on the disk before its backup. A path is stored in hex, so any name survives. Runs()
// reads every run back, oldest first; a journal line that cannot be read is
// passed over. MakeRoom removes the oldest runs until fewer than KEEPRUNS
// remain and NEEDED more bytes fit within MAXBYTES.
//
// Failure: as values: the sentence saying what could not be made or
// written ("The backup folder ... cannot be made: Permission denied"), and
// MakeRoom's refusal of a run too large for the store ("The backups of
// this run (1.2 GiB) would not fit in the undo store of 1 GiB"). Nothing
// is thrown. One store object per thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gleaner {

std::string ReplaceStateFolder();

struct JournalFile {
  int index = 0;
  std::string path;
  std::string way;  // "rename" or "in place"
  std::string before, after;  // SHA-256
  int64_t size = 0;           // of the backup
  bool done = false, failed = false, undone = false, kept = false;
};

struct RunRecord {
  std::string id;
  std::string folder;
  std::vector<JournalFile> files;
  std::vector<std::string> temps;  // new files made beside targets, by name
  bool ended = false;
  bool undone = false;

  // Where FILE's old bytes are: "N-NAME", named after the file so the
  // desktop opens it as what it is (or "N.bak", as older runs named it).
  std::string BackupPath(const JournalFile& file) const;
  int64_t BackupBytes() const;
  // A file whose backup is on the disk but whose write was never finished.
  bool Unfinished(const JournalFile& file) const { return !file.done && !file.failed && !file.undone; }
};

class BackupStore {
 public:
  explicit BackupStore(std::string root = ReplaceStateFolder());

  const std::string& Root() const { return root_; }
  std::vector<RunRecord> Runs() const;
  std::string MakeRoom(int keepRuns, int64_t maxBytes, int64_t needed);
  // A new run's folder and journal; the error sentence, else empty.
  std::string Begin(RunRecord& run);

 private:
  std::string root_;
};

// The old bytes of one file written beside a run's journal and not yet
// flushed: Flush makes them durable (0, else the errno) and closes; Drop
// removes them. The destructor closes and leaves the file.
class PendingBackup {
 public:
  PendingBackup() = default;
  ~PendingBackup();
  PendingBackup(const PendingBackup&) = delete;
  PendingBackup& operator=(const PendingBackup&) = delete;

  bool Made() const { return !path_.empty(); }
  int Flush();
  void Drop();

 private:
  friend class Journal;
  int fd_ = -1;
  std::string path_;
};

// Appends records to one run's journal, each flushed before it returns
// unless the contract above says otherwise.
class Journal {
 public:
  explicit Journal(std::string folder);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  std::string File(const JournalFile& file);
  std::string Temp(int index, const std::string& path);
  std::string Mark(const char* record, int index);  // done, failed, undone, kept
  std::string End(const char* record);              // end, undo
  // Several "file" records in one write, flushed once.
  std::string Files(const std::vector<JournalFile>& files);
  // The old bytes of FILE, written beside the journal, not flushed.
  std::string BeginBackup(const JournalFile& file, std::string_view bytes, PendingBackup& backup);
  // The run's folder, so the names of the backups made in it survive a crash.
  std::string FlushFolder();

 private:
  std::string Append(const std::string& lines, bool flush = true);
  std::string Failure(int error) const;
  std::string folder_;
  int fd_ = -1;
};

// A readable size: "512 bytes", "3.4 MiB", "1 GiB".
std::string ByteSize(int64_t bytes);

}  // namespace gleaner
