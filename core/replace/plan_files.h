// The preview of a whole Replace: the files of a result, each planned once
// however many paths reach it, and those that are not offered, with why.
//
// Contract: TargetOfRow turns a result row into the path to plan, or the
// reason it is not offered: a binary row, a member of an archive ("extract,
// replace and pack again yourself"), a document searched as its text.
// PlanFiles plans every target in order (file_plan.h); a file met again by
// another path (a hard link, a link and its target: the same device and
// inode) is not planned again, its path is added to the first one's
// samePaths. PLANNED, when given, sees each plan with the reading it was
// made from (the command line prints its diff from it). The cancel flag, read between files, ends the preview early
// (`cancelled`).
//
// Failure: as values in each plan's `refusal`. Not thread-safe.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/replace/file_plan.h"
#include "core/search/result_row.h"

namespace gleaner {

struct ReplaceTarget {
  std::string path;
  std::string notOffered;  // why, when the row is not offered
};

ReplaceTarget TargetOfRow(const ResultRow& row);

struct ReplacePreview {
  std::vector<FilePlan> files;
  bool cancelled = false;
  int Files() const;    // files with a ticked change
  int Changes() const;  // ticked changes
};

ReplacePreview PlanFiles(const std::vector<ReplaceTarget>& targets, const ReplaceRequest& request,
                         const std::atomic<bool>* cancel = nullptr,
                         const std::function<void(size_t, size_t)>& progress = {},
                         const std::function<void(const FilePlan&, const FileText&)>& planned = {});

}  // namespace gleaner
