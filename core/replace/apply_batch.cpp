/*
 * Carries files through a batch as Items. Add prepares one and keeps it in items_ unless its
 * outcome is already settled; Write takes the kept ones through backup flush, writing and folder
 * flush, then empties the batch for reuse. RunJobs spreads the slow steps over threads, where a
 * job stores its result in its own Item or slot. Summaries and finished_ are updated afterwards on
 * the calling thread, in the items' order.
 */
#include "core/replace/apply_batch.h"

#include <atomic>
#include <cstring>
#include <map>

#include "core/files/checked_write.h"
#include "core/replace/file_writer.h"
#include "core/replace/jobs_on_threads.h"

namespace gleaner {

// Held through unique_ptr because the backup callback stored in request captures the Item by
// reference: its address must stay put while items_ grows.
struct ApplyBatch::Item {
  size_t order = 0;
  // Borrowed, also by the beforeCommit callback, so the plan must outlive the batch's Write.
  const FilePlan* plan = nullptr;
  WriteRequest request;
  PendingWrite pending;
  PendingBackup backup;
  JournalFile entry;
  WriteOutcome outcome;
  bool recorded = false;  // its "file" record is in the journal
};

ApplyBatch::ApplyBatch(Journal& journal, const ReplaceOptions& options, RunSummary& summary, size_t& finished)
    : journal_(journal), options_(options), summary_(summary), finished_(finished) {}

// Files added but never written lose their pending new file and backup here.
ApplyBatch::~ApplyBatch() {
  for (const std::unique_ptr<Item>& item : items_) GiveUp(*item);
}

// Looks only at what is already held, so the last file may carry a batch past batchBytes: with a
// limit of 100, files of 60 and 70 make a batch of 130. A batchFiles of 0 counts as 1.
bool ApplyBatch::Full() const {
  return items_.size() >= std::max<size_t>(options_.batchFiles, 1) || bytes_ >= options_.batchBytes;
}

void ApplyBatch::Add(size_t order, const FilePlan& plan) {
  auto item = std::make_unique<Item>();
  Item& it = *item;
  it.order = order;
  it.plan = &plan;
  const int index = static_cast<int>(order);
  WriteRequest& request = it.request;
  request.path = plan.path;
  request.expected = plan.fingerprint;
  request.keepModificationTime = options_.keepModificationTime;
  request.legacyEncoding = options_.legacyEncoding;
  request.tempMade = [this, index](const std::string& temp) { journal_.Temp(index, temp); };
  if (options_.beforeCommit) request.beforeCommit = [this, &plan] { options_.beforeCommit(plan.path); };
  // The edits are made over the very bytes the writer has just read and
  // found to be the previewed ones.
  request.backup = [this, &it, index](WriteWay way, const FileText& now) -> std::string {
    it.entry.index = index;
    it.entry.path = it.plan->path;
    it.entry.way = way == WriteWay::InPlace ? "in place" : "rename";
    it.entry.before = now.fingerprint.sha256;
    it.entry.size = static_cast<int64_t>(now.bytes.size());
    // The entry goes in without its after hash, which exists only once the edits are made. The new
    // bytes are computed even when this returns an error.
    std::string error = journal_.BeginBackup(it.entry, now.bytes, it.backup);
    it.request.newBytes = EditedBytes(now.bytes, it.plan->changes);
    it.entry.after = Sha256Hex(it.request.newBytes);
    return error;
  };
  if (std::optional<WriteOutcome> early = PrepareWrite(request, reader_, it.pending)) {
    // Nothing of it was recorded: its backup, if one was begun, goes.
    it.backup.Drop();
    it.outcome = std::move(*early);
    Record(it, {});
    return;
  }
  bytes_ += plan.fingerprint.size;
  items_.push_back(std::move(item));
}

// A file of the batch that is not written: its new file and backup go.
void ApplyBatch::GiveUp(Item& item) {
  item.pending.Discard();
  item.backup.Drop();
}

// A failed mark is written only for an item whose file record is in the journal. A folder flush
// error leaves the file Replaced and takes the place of its state text.
void ApplyBatch::Record(Item& item, const std::string& folderError) {
  FileSummary& file = summary_.files[item.order];
  const WriteOutcome& outcome = item.outcome;
  const bool recorded = item.recorded;
  switch (outcome.fate) {
    case WriteFate::Written:
      file.fate = FileFate::Replaced;
      if (outcome.way == WriteWay::InPlace) file.why = "written in place: " + outcome.why;
      file.state = outcome.state;
      if (!folderError.empty()) file.state = "its folder could not be flushed: " + folderError;
      journal_.Mark("done", item.entry.index);
      break;
    case WriteFate::Skipped:
      file.fate = FileFate::Skipped;
      file.why = outcome.why;
      summary_.changedSince = summary_.changedSince || outcome.changedSince;
      if (recorded) journal_.Mark("failed", item.entry.index);
      break;
    case WriteFate::Failed:
      file.fate = FileFate::Failed;
      file.why = outcome.why;
      file.state = outcome.state;
      if (recorded) journal_.Mark("failed", item.entry.index);
      summary_.stopped = summary_.stopped || outcome.stop;
      break;
  }
  ++finished_;
}

// Makes every backup of the batch durable and records them; on a failure
// no file of the batch is written and the run stops.
bool ApplyBatch::FlushBackups() {
  // One slot per job, so the threads need no lock; 0 stands for success.
  std::vector<int> errors(items_.size(), 0);
  RunJobs(
      items_.size(), options_.writers, [] { return true; },
      [&](size_t i) { errors[i] = items_[i]->backup.Flush(); });
  std::string failure;
  size_t failed = 0;
  for (size_t i = 0; i < items_.size() && failure.empty(); ++i) {
    if (errors[i] != 0) {
      failure = "its backup could not be made: The backup cannot be written: " + std::string(std::strerror(errors[i])) + ".";
      failed = i;
    }
  }
  // Each step runs only if those before it succeeded: the backups, their folder, then the journal
  // records that describe them.
  if (failure.empty()) failure = journal_.FlushFolder();
  if (failure.empty()) {
    std::vector<JournalFile> entries;
    entries.reserve(items_.size());
    for (const std::unique_ptr<Item>& item : items_) entries.push_back(item->entry);
    failure = journal_.Files(entries);
  }
  if (failure.empty()) {
    for (const std::unique_ptr<Item>& item : items_) item->recorded = true;
    return true;
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& item = *items_[i];
    GiveUp(item);
    ++finished_;
    // One file carries the reason; the others keep the summary they came with. A folder or journal
    // failure belongs to no single file and lands on the first, as failed is still 0.
    if (i == failed) {
      FileSummary& file = summary_.files[item.order];
      file.fate = FileFate::Failed;
      file.why = failure;
      file.state = "left as it was";
    }
  }
  summary_.stopped = true;
  items_.clear();
  bytes_ = 0;
  return false;
}

void ApplyBatch::Write() {
  if (items_.empty()) return;
  if (!FlushBackups()) return;
  std::atomic<bool> stop{false};
  const size_t before = finished_;
  const size_t total = summary_.files.size();
  const size_t begun = RunJobs(
      items_.size(), options_.writers,
      [&] { return !stop.load() && !(options_.cancel != nullptr && options_.cancel->load()); },
      [&](size_t i) {
        Item& item = *items_[i];
        item.outcome = FinishWrite(item.request, item.pending, FolderFlush::ByCaller);
        if (item.outcome.fate == WriteFate::Failed && item.outcome.stop) stop = true;
      },
      [&](size_t ended) {
        // Should ended reach items_.size(), the index is held to the last item: with 3 files and 3
        // ended, items_[2] is named.
        if (options_.progress) options_.progress(before + ended, total, items_[std::min(ended, items_.size() - 1)]->plan->path);
      });
  // Each folder a rename went into, flushed once for all its files.
  std::map<std::string, std::string> folders;
  for (size_t i = 0; i < begun; ++i) {
    const Item& item = *items_[i];
    if (item.outcome.fate == WriteFate::Written && item.outcome.way == WriteWay::Rename) {
      folders.emplace(item.pending.Folder(), std::string());
    }
  }
  // Each job writes the text of its own map entry, and no entry is added meanwhile.
  std::vector<std::map<std::string, std::string>::iterator> toFlush;
  for (auto at = folders.begin(); at != folders.end(); ++at) toFlush.push_back(at);
  RunJobs(
      toFlush.size(), options_.writers, [] { return true; },
      [&](size_t i) {
        if (const int error = SyncFolder(toFlush[i]->first + "/."); error != 0) toFlush[i]->second = std::strerror(error);
      });
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& item = *items_[i];
    if (i >= begun) {
      // Never begun: Cancel or a failure came first. Recorded, so told done with.
      journal_.Mark("failed", item.entry.index);
      GiveUp(item);
      ++finished_;
      continue;
    }
    const bool renamed = item.outcome.fate == WriteFate::Written && item.outcome.way == WriteWay::Rename;
    Record(item, renamed ? folders[item.pending.Folder()] : std::string());
    item.pending.Discard();
  }
  // A Cancel that comes once the last file is begun leaves nothing undone, so the run is not told
  // cancelled; a stopping failure goes before Cancel.
  if (begun < items_.size() && !summary_.stopped && !stop.load()) summary_.cancelled = true;
  if (stop.load()) summary_.stopped = true;
  items_.clear();
  bytes_ = 0;
}

}  // namespace gleaner
