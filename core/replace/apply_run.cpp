/*
 * Writes planned replacements to their files, and later reverses or repairs those runs from what
 * the journal recorded. An apply filters the plans, reserves backup space, opens a run and its
 * journal, then hands the files to an ApplyBatch that works on the shared summary. Undo and crash
 * repair rebuild the runs through BackupStore::Runs and put old bytes back through PutBack, which
 * leaves the decision to a SHA-256 comparison. The "end" record divides the two: undo takes only
 * runs that have it, repair only runs that lack it.
 */
#include "core/replace/apply_run.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/replace/apply_batch.h"
#include "core/replace/file_writer.h"

namespace gleaner {
namespace {

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The backup bytes of a run's file, read back whole.
bool ReadBackup(FileTextReader& reader, const std::string& path, std::string& bytes) {
  FileText file = reader.Read(path, "", false);
  if (!file.refusal.empty()) return false;
  bytes = std::move(file.bytes);
  return true;
}

void RemoveTemps(const RunRecord& run) {
  // A name that is already gone only makes unlink fail, which is ignored, so a repair that was
  // itself interrupted can run this again.
  for (const std::string& temp : run.temps) ::unlink(temp.c_str());
}

// Writes BACKUP over the file at PATH when its SHA-256 is EXPECTED.
WriteOutcome PutBack(const std::string& path, const std::string& expected, std::string backup,
                     const ReplaceOptions& options, FileTextReader& reader, Journal& journal) {
  WriteRequest request;
  request.path = path;
  request.expected.sha256 = expected;  // no inode: the SHA-256 alone decides
  request.newBytes = std::move(backup);
  request.keepModificationTime = options.keepModificationTime;
  // The index -1 is harmless because ReadRecord keeps only the path of a "temp" record. If a
  // repair is cut short here, its run still lacks "end", so the next repair finds this name and
  // removes the file.
  request.tempMade = [&journal](const std::string& temp) { journal.Temp(-1, temp); };
  return WriteReplaced(request, reader);
}

}  // namespace

ReplaceOptions ReplaceOptionsOf(const Settings& settings) {
  ReplaceOptions options;
  options.undoRuns = settings.ReplaceUndoRuns;
  // Widened to 64 bits before the shift: 1024 becomes 1073741824 bytes, and 4096 would no longer
  // fit in 32 bits.
  options.undoMaxBytes = int64_t{settings.ReplaceUndoMaxMB} << 20;
  options.keepModificationTime = settings.ReplaceKeepMtime;
  options.legacyEncoding = settings.LegacyTextEncoding;
  return options;
}

int RunSummary::Count(FileFate fate) const {
  return static_cast<int>(std::count_if(files.begin(), files.end(), [fate](const FileSummary& f) { return f.fate == fate; }));
}

RunSummary ApplyPlans(const std::vector<FilePlan>& plans, const ReplaceOptions& options) {
  RunSummary summary;
  std::vector<const FilePlan*> chosen;
  int64_t needed = 0;
  for (const FilePlan& plan : plans) {
    if (!plan.refusal.empty() || plan.TickedChanges() == 0) continue;
    chosen.push_back(&plan);
    // The whole file's size counts, however few changes are ticked, because the backup holds all
    // of its old bytes.
    needed += plan.fingerprint.size;
  }
  // Returning before the store is touched means an apply with nothing ticked does not evict an
  // older run.
  if (chosen.empty()) return summary;
  BackupStore store(options.stateFolder);
  // Room is made before Begin creates the new folder, so the new run is not among those counted or
  // removed. Begin is skipped when this refuses.
  summary.refusal = store.MakeRoom(options.undoRuns, options.undoMaxBytes, needed);
  RunRecord run;
  if (summary.refusal.empty()) summary.refusal = store.Begin(run);
  if (!summary.refusal.empty()) return summary;
  Journal journal(run.folder);
  // Every chosen file gets its slot before any write. Slot i belongs to chosen[i], the index
  // batch.Add receives, and it starts as NotReached, so an early exit needs no extra pass to label
  // the rest.
  for (const FilePlan* plan : chosen) {
    FileSummary file;
    file.path = plan->path;
    file.changes = plan->TickedChanges();
    summary.files.push_back(std::move(file));
  }
  size_t finished = 0;
  ApplyBatch batch(journal, options, summary, finished);
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (summary.stopped || (options.cancel != nullptr && options.cancel->load())) {
      // A failure wins over a cancel: when both are set, only stopped is reported.
      summary.cancelled = !summary.stopped;
      break;  // the files left are told NotReached
    }
    if (options.progress) options.progress(finished, chosen.size(), chosen[i]->path);
    batch.Add(i, *chosen[i]);
    if (batch.Full() || summary.stopped) batch.Write();
  }
  // Writes the last batch that never became full. After a cancel this still includes the files
  // already added.
  batch.Write();
  // Written after a stop or cancel too. Without it LastUndoable would pass over the run, and
  // Unfinished would take it for a crash.
  journal.End("end");
  return summary;
}

namespace {

// The newest run that holds a file written and not undone yet.
const RunRecord* LastUndoable(const std::vector<RunRecord>& runs) {
  // Runs() sorts oldest first, so walking backwards meets the newest first. A newer run in which
  // no file was written is passed over in favour of an older one. The result points into RUNS, so
  // the caller must keep that vector alive.
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    if (run->undone || !run->ended) continue;
    for (const JournalFile& file : run->files) {
      if (file.done && !file.undone) return &*run;
    }
  }
  return nullptr;
}

}  // namespace

bool HasUndoableRun(const std::string& stateFolder) {
  const std::vector<RunRecord> runs = BackupStore(stateFolder).Runs();
  return LastUndoable(runs) != nullptr;
}

RunSummary UndoLastRun(const ReplaceOptions& options) {
  RunSummary summary;
  const std::vector<RunRecord> runs = BackupStore(options.stateFolder).Runs();
  const RunRecord* run = LastUndoable(runs);
  if (run == nullptr) {
    summary.refusal = "There is no replace to undo.";
    return summary;
  }
  Journal journal(run->folder);
  FileTextReader reader;
  bool keptAny = false;
  for (size_t i = 0; i < run->files.size(); ++i) {
    const JournalFile& entry = run->files[i];
    // Files that failed or were never marked done have nothing to reverse; those already undone
    // must not be written again.
    if (!entry.done || entry.undone) continue;
    if (options.progress) options.progress(i, run->files.size(), entry.path);
    FileSummary file;
    file.path = entry.path;
    file.backup = run->BackupPath(entry);
    std::string backup;
    if (!ReadBackup(reader, file.backup, backup)) {
      file.fate = FileFate::Failed;
      file.why = "its backup cannot be read";
      keptAny = true;
    } else {
      // Expecting entry.after means the backup goes back only over the exact bytes the run wrote,
      // so later edits by the user are not lost.
      const WriteOutcome outcome = PutBack(entry.path, entry.after, std::move(backup), options, reader, journal);
      if (outcome.fate == WriteFate::Written) {
        file.fate = FileFate::Restored;
        // The mark is flushed before the backup is deleted. In the other order, a crash between
        // the two would leave a file listed as undoable with no backup to read.
        journal.Mark("undone", entry.index);
        ::unlink(file.backup.c_str());
        file.backup.clear();
      } else {
        file.fate = outcome.changedSince ? FileFate::Kept : FileFate::Failed;
        file.why = outcome.changedSince ? "it was changed after the replace; its backup is kept" : outcome.why;
        file.state = outcome.state;
        journal.Mark("kept", entry.index);
        keptAny = true;
      }
    }
    summary.files.push_back(std::move(file));
  }
  // Closes the run for undo even if some files were kept or failed, so the next undo moves on to
  // an older run.
  journal.End("undo");
  // One kept or failed file preserves the whole folder, since its backup is still in there.
  if (!keptAny) {
    std::error_code code;
    std::filesystem::remove_all(run->folder, code);
  }
  return summary;
}

std::vector<UnfinishedFile> Unfinished(const std::string& stateFolder) {
  std::vector<UnfinishedFile> found;
  FileTextReader reader;
  for (const RunRecord& run : BackupStore(stateFolder).Runs()) {
    if (run.ended) continue;
    for (const JournalFile& file : run.files) {
      if (!run.Unfinished(file)) continue;
      const FileText now = reader.Read(file.path, "", false);
      const std::string& sha = now.fingerprint.sha256;
      // With old hash A and new hash B, a file now hashing to C needs restoring; A means the write
      // never took effect, B that it completed. A file that cannot be read is listed, but with
      // needsRestore false.
      found.push_back({file.path, run.id, now.refusal.empty() && sha != file.before && sha != file.after});
    }
  }
  return found;
}

RunSummary RestoreUnfinished(const ReplaceOptions& options) {
  RunSummary summary;
  FileTextReader reader;
  for (const RunRecord& run : BackupStore(options.stateFolder).Runs()) {
    if (run.ended) continue;
    Journal journal(run.folder);
    // The list was read before this repair began, so it holds only leftovers of earlier attempts,
    // not files PutBack is about to make.
    RemoveTemps(run);
    for (const JournalFile& entry : run.files) {
      if (!run.Unfinished(entry)) continue;
      FileSummary file;
      file.path = entry.path;
      file.backup = run.BackupPath(entry);
      const FileText now = reader.Read(entry.path, "", false);
      std::string backup;
      if (now.refusal.empty() && now.fingerprint.sha256 == entry.before) {
        file.fate = FileFate::Skipped;
        file.why = "it was never changed";
        // "failed" settles the entry: Unfinished(entry) turns false and undo ignores it, which is
        // right for a file still holding its old bytes.
        journal.Mark("failed", entry.index);
      } else if (now.refusal.empty() && now.fingerprint.sha256 == entry.after) {
        file.fate = FileFate::Replaced;
        file.why = "its write had finished; it can be undone";
        // Supplies the mark the crash lost. Together with the "end" below, it makes this file
        // eligible for UndoLastRun.
        journal.Mark("done", entry.index);
      } else if (!ReadBackup(reader, file.backup, backup)) {
        file.fate = FileFate::Failed;
        file.why = "its backup cannot be read";
      } else {
        // The expected hash is the one just read, because a half-written file matches neither
        // recorded hash. The comparison still catches a change made between that read and this
        // write.
        WriteOutcome outcome =
            PutBack(entry.path, now.fingerprint.sha256, std::move(backup), options, reader, journal);
        file.fate = outcome.fate == WriteFate::Written ? FileFate::Restored : FileFate::Failed;
        file.why = outcome.why;
        file.state = outcome.state;
        // The old bytes are back, so the replacement counts as failed and undo has nothing to do
        // for it.
        if (outcome.fate == WriteFate::Written) journal.Mark("failed", entry.index);
      }
      summary.files.push_back(std::move(file));
    }
    journal.End("end");
  }
  return summary;
}

std::string SummaryLine(const FileSummary& file) {
  std::string line;
  // The labels are padded to one width so the paths line up. A failed file with both texts reads
  // "failed    a.txt  (why; state)"; with no state the semicolon goes too.
  switch (file.fate) {
    case FileFate::Replaced: line = "replaced  " + file.path + "  (" + Plural(file.changes, "change", "changes") + ")"; break;
    case FileFate::Skipped: line = "skipped   " + file.path + "  (" + file.why + ")"; break;
    case FileFate::Failed: line = "failed    " + file.path + "  (" + file.why + (file.state.empty() ? "" : "; " + file.state) + ")"; break;
    case FileFate::NotReached: line = "not done  " + file.path + "  (the run stopped before it)"; break;
    case FileFate::Restored: line = "restored  " + file.path; break;
    case FileFate::Kept: line = "left      " + file.path + "  (" + file.why + ": " + file.backup + ")"; break;
  }
  if (file.fate == FileFate::Replaced && !file.why.empty()) line += "  " + file.why;
  return line;
}

}  // namespace gleaner
