/*
 * Turns result rows into targets and targets into a list of plans, with totals over the ticked
 * changes. A target refused from its row alone becomes a plan holding just the refusal, and its
 * file is not read. The others are read and planned one after the other by a single Planner, with
 * a map from device and inode to the plan's index catching files met again.
 */
#include "core/replace/plan_files.h"

#include <map>
#include <utility>

namespace gleaner {

ReplaceTarget TargetOfRow(const ResultRow& row) {
  ReplaceTarget target;
  target.path = RowFilePath(row);
  if (row.Type == "D") {
    target.path = row.Directory + row.FileName;
    target.notOffered = "it is a document searched as its text; replace in its own program";
  } else if (!row.ExtractedPath.empty()) {
    target.path = RowTitle(row);
    target.notOffered = "it is a member of an archive: extract, replace and pack again yourself";
  } else if (row.Type == "B") {
    target.notOffered = "it is a binary file";
  }
  return target;
}

int ReplacePreview::Files() const {
  int count = 0;
  // A file whose changes are all unticked stays in the preview but is not counted.
  for (const FilePlan& plan : files) count += plan.TickedChanges() > 0 ? 1 : 0;
  return count;
}

int ReplacePreview::Changes() const {
  int count = 0;
  for (const FilePlan& plan : files) count += plan.TickedChanges();
  return count;
}

ReplacePreview PlanFiles(const std::vector<ReplaceTarget>& targets, const ReplaceRequest& request,
                         const std::atomic<bool>* cancel, const std::function<void(size_t, size_t)>& progress,
                         const std::function<void(const FilePlan&, const FileText&)>& planned) {
  ReplacePreview preview;
  Planner planner;
  // Holds indexes, not pointers, since preview.files may move its plans as it grows.
  std::map<std::pair<dev_t, ino_t>, size_t> seen;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (cancel != nullptr && cancel->load()) {
      preview.cancelled = true;
      break;
    }
    if (progress) progress(i, targets.size());
    const ReplaceTarget& target = targets[i];
    if (!target.notOffered.empty()) {
      FilePlan plan;
      plan.path = target.path;
      plan.refusal = target.notOffered;
      preview.files.push_back(std::move(plan));
      continue;
    }
    const FileText file = planner.Reader().Read(target.path, request.legacyEncoding);
    // A size still at -1 means no stat was recorded; without this test all such files would share
    // one key of zeros and be taken for the same file.
    if (file.fingerprint.size >= 0) {
      const auto key = std::make_pair(file.fingerprint.device, file.fingerprint.inode);
      if (const auto found = seen.find(key); found != seen.end()) {
        preview.files[found->second].samePaths.push_back(target.path);
        continue;
      }
      // Entered before the plan is pushed, so size() is the index it is about to get: with two
      // plans held, the key maps to 2.
      seen.emplace(key, preview.files.size());
    }
    preview.files.push_back(planner.Plan(target.path, file, request));
    if (planned) planned(preview.files.back(), file);
  }
  return preview;
}

}  // namespace gleaner
