// One batch of an Apply: its files looked at and backed up one after
// another, the backups made durable together, then the files written on
// several threads. A file's backup and its journal record are on the disk
// before a byte of it changes, as with one file at a time, but the flushes
// of the whole batch overlap instead of following one another.
//
// Contract: Add looks at the file of FilePlan ORDER again and makes it
// ready (file_writer.h PrepareWrite): its old bytes written beside the
// journal (not flushed), its new bytes computed from the very bytes read
// and, on the rename path, written to the new file beside it (not
// flushed). A file skipped or failed there gets its summary at once; a
// failure that asks the run to stop (a full disk, told here in the files'
// order) sets RunSummary::stopped. Write then flushes the batch's backups
// together and the journal's folder, records them all in one journal write
// flushed once, and only then writes the files, on up to `writers`
// threads taking the files in order; no file is begun once Cancel or a
// stopping failure is seen (the files begun end first), and the files not
// begun are told NotReached, their backups removed. The folders the
// renames went into are flushed once each for the batch. Every file's
// summary lands at its ORDER, so the run's summary keeps the preview's
// order whatever thread wrote it. A failed flush of the backups or the
// journal writes no file of the batch and stops the run.
//
// Failure: as values in the summaries; nothing is thrown. One batch at a
// time, from one thread; PROGRESS and CANCEL are used from that thread.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/replace/apply_run.h"
#include "core/replace/backup_store.h"
#include "core/replace/file_plan.h"
#include "core/replace/file_text.h"

namespace gleaner {

class ApplyBatch {
 public:
  // SUMMARY.files holds a NotReached summary per chosen plan already;
  // FINISHED counts the files written or given up, for the progress.
  ApplyBatch(Journal& journal, const ReplaceOptions& options, RunSummary& summary, size_t& finished);
  ~ApplyBatch();
  ApplyBatch(const ApplyBatch&) = delete;
  ApplyBatch& operator=(const ApplyBatch&) = delete;

  void Add(size_t order, const FilePlan& plan);
  bool Full() const;
  void Write();

 private:
  struct Item;
  void GiveUp(Item& item);
  void Record(Item& item, const std::string& folderError);
  bool FlushBackups();

  Journal& journal_;
  const ReplaceOptions& options_;
  RunSummary& summary_;
  size_t& finished_;
  FileTextReader reader_;
  std::vector<std::unique_ptr<Item>> items_;
  int64_t bytes_ = 0;
};

}  // namespace gleaner
