// Apply: the ticked changes of a preview written to their files, each
// file backed up first, with a summary of every file; Undo: a whole run put
// back from its backups; and the mending of a run a crash cut short.
//
// Contract: ApplyPlans first makes room in the backup store
// (backup_store.h) for the old bytes of every file it may write, and
// refuses the whole run, writing nothing, when they cannot fit. It then
// writes the files in batches (apply_batch.h: each batch's backups made
// durable and recorded before any of its files is written, the files then
// written on several threads), each one's bytes being the plan's ticked
// edits over the bytes the preview read (file_plan.h EditedBytes); a file
// reached by several paths was planned once and is written once. A cancel
// flag, read between files, ends the run after the files being written;
// so does a failure that asks to stop (a full disk, an I/O error): the
// files not reached are told as such. The summary lists the files in the
// plans' order. Whatever was written
// stays undoable. UndoLastRun restores each file of the newest run not
// undone yet whose SHA-256 is still the one the run wrote, by the same
// writer; a file changed since is left as it is, named, and its backup kept
// (`backup` says where). Unfinished lists the files of runs a crash ended
// before their end; RestoreUnfinished puts back every one whose bytes are
// neither the old nor the new ones (a write cut short), clears the new
// files left beside them, and closes those runs.
//
// Failure: as values in the summaries; nothing is thrown. Not thread-safe:
// one call at a time per store.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/replace/backup_store.h"
#include "core/replace/file_plan.h"
#include "core/settings/settings.h"

namespace gleaner {

struct ReplaceOptions {
  std::string stateFolder = ReplaceStateFolder();
  int undoRuns = 10;                         // ReplaceUndoRuns
  int64_t undoMaxBytes = int64_t{1024} << 20;  // ReplaceUndoMaxMB
  bool keepModificationTime = false;         // ReplaceKeepMtime
  std::string legacyEncoding;
  const std::atomic<bool>* cancel = nullptr;
  // How Apply writes: the files of a batch are backed up and flushed
  // together, then written on `writers` threads (apply_batch.h).
  int writers = 8;
  size_t batchFiles = 64;
  int64_t batchBytes = int64_t{32} << 20;
  // Between files, on the calling thread: how many are done, how many
  // there are, the path of one under way.
  std::function<void(size_t, size_t, const std::string&)> progress;
  // Tests only: called with the path right before a file's last look.
  std::function<void(const std::string&)> beforeCommit;
};

enum class FileFate { Replaced, Skipped, Failed, NotReached, Restored, Kept };

struct FileSummary {
  std::string path;
  FileFate fate = FileFate::NotReached;
  int changes = 0;
  std::string why;     // skipped, failed, kept: why; replaced in place: why in place
  std::string state;   // failed: what the file was left as
  std::string backup;  // kept: where its backup is
};

struct RunSummary {
  std::string refusal;  // the whole run refused before anything was written
  std::vector<FileSummary> files;
  bool stopped = false;    // by a failure
  bool cancelled = false;  // by Cancel
  bool changedSince = false;  // some file was skipped as changed since the search
  int Count(FileFate fate) const;
};

// The options the stored settings give (ReplaceUndoRuns, ReplaceUndoMaxMB,
// ReplaceKeepMtime, LegacyTextEncoding), the state folder the environment's.
ReplaceOptions ReplaceOptionsOf(const Settings& settings);

RunSummary ApplyPlans(const std::vector<FilePlan>& plans, const ReplaceOptions& options);
RunSummary UndoLastRun(const ReplaceOptions& options);
// Whether a run can be undone (File, Undo Replace is enabled by it).
bool HasUndoableRun(const std::string& stateFolder);

struct UnfinishedFile {
  std::string path;
  std::string run;
  bool needsRestore = false;  // its bytes are neither the old nor the new
};
std::vector<UnfinishedFile> Unfinished(const std::string& stateFolder);
RunSummary RestoreUnfinished(const ReplaceOptions& options);

// One line per file for the summary: "replaced  path  (3 changes)".
std::string SummaryLine(const FileSummary& file);

}  // namespace gleaner
