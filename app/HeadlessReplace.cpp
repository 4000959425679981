/*
 * Runs a replace, or the undo of the last one, from the command line and turns the outcome into an
 * exit status. A replace hands RunHeadlessSearch a callback, which makes targets of the rows
 * found, plans the changes file by file, and then either has printed them as diffs or applies the
 * plans. Applying and undoing first put back what an interrupted run left.
 */
#include "app/HeadlessReplace.h"

#include <cstdio>

#include "app/HeadlessSearch.h"
#include "core/replace/apply_run.h"
#include "core/replace/plan_files.h"
#include "core/replace/unified_diff.h"
#include "core/search/pattern.h"

namespace gleaner {
namespace {

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Puts back what a crash left unfinished, before anything else is done.
bool MendUnfinished(const ReplaceOptions& options) {
  // True also when there was nothing to mend; false only when a file could not be put back.
  if (Unfinished(options.stateFolder).empty()) return true;
  TellHeadless("a replace was cut short; its unfinished files are put back first");
  const RunSummary mended = RestoreUnfinished(options);
  for (const FileSummary& file : mended.files) Print(SummaryLine(file) + "\n");
  return mended.Count(FileFate::Failed) == 0;
}

}  // namespace

int RunHeadlessReplace(const CommandLine& line) {
  const Replacement replacement = ParseReplacement(*line.replacement, line.preserveCase);
  if (!replacement.error.empty()) {
    TellHeadless(replacement.error);
    return kHeadlessTrouble;
  }
  // The replacement and the pattern are both checked before the search starts, so a refused one
  // costs no walk through the files.
  const std::string pattern = BuildSearchPattern(*line.searchText, line.literal, line.wholeWords);
  if (const std::string refusal = RefusalOfSearch(pattern); !refusal.empty()) {
    TellHeadless(refusal);
    return kHeadlessTrouble;
  }
  return RunHeadlessSearch(line, [&](const HeadlessRows& found) {
    const ReplaceOptions options = ReplaceOptionsOf(found.sources.settings);
    // Mending comes before planning, so that the plans are made after the files are put back. A
    // preview skips it, as it must write nothing.
    if (line.apply && !MendUnfinished(options)) return kHeadlessTrouble;
    std::vector<ReplaceTarget> targets;
    for (const ResultRow& row : found.rows) targets.push_back(TargetOfRow(row));
    ReplaceRequest request;
    request.pattern = pattern;
    request.caseSensitive = line.caseSensitive;
    request.replacement = replacement;
    request.legacyEncoding = found.sources.settings.LegacyTextEncoding;
    // Called during planning with the file's text at hand, so each diff is printed from the text
    // its plan was made for.
    const auto planned = [&line](const FilePlan& plan, const FileText& file) {
      if (!line.apply) Print(UnifiedDiff(plan, file.text));
    };
    const ReplacePreview preview = PlanFiles(targets, request, nullptr, {}, planned);
    for (const FilePlan& plan : preview.files) {
      // A file refused only because it finds nothing now is passed over without a word.
      if (!plan.refusal.empty() && plan.refusal != kFindsNothingNow) {
        TellHeadless(plan.path + ": not offered: " + plan.refusal);
      }
      for (const std::string& warning : plan.warnings) TellHeadless(plan.path + ": " + warning);
    }
    if (!line.apply) return preview.Changes() > 0 ? kHeadlessFound : kHeadlessNothing;

    const RunSummary summary = ApplyPlans(preview.files, options);
    if (!summary.refusal.empty()) {
      TellHeadless(summary.refusal);
      return kHeadlessTrouble;
    }
    for (const FileSummary& file : summary.files) Print(SummaryLine(file) + "\n");
    if (summary.changedSince) TellHeadless("some files changed since the search: search again to replace in them");
    // One failure outweighs any success: three files replaced and one failed gives 2, not 0.
    if (summary.Count(FileFate::Failed) > 0) return kHeadlessTrouble;
    return summary.Count(FileFate::Replaced) > 0 ? kHeadlessFound : kHeadlessNothing;
  });
}

int RunHeadlessUndo(const CommandLine& line) {
  const ReplaceOptions options = ReplaceOptionsOf(LoadSources(line).settings);
  // A failed mending does not stop the undo; it is remembered, and makes the status 2 even when
  // the undo restores files.
  const bool mended = MendUnfinished(options);
  const RunSummary summary = UndoLastRun(options);
  if (!summary.refusal.empty()) {
    TellHeadless(summary.refusal);
    return mended ? kHeadlessNothing : kHeadlessTrouble;
  }
  for (const FileSummary& file : summary.files) Print(SummaryLine(file) + "\n");
  if (!mended || summary.Count(FileFate::Failed) > 0) return kHeadlessTrouble;
  return summary.Count(FileFate::Restored) > 0 ? kHeadlessFound : kHeadlessNothing;
}

}  // namespace gleaner
