/*
 * Copies what the command line names over the settings, archive options and skip options of a run.
 * It has to follow the filling of the sources, or their own values would replace these.
 */
#include "core/cli/run_overrides.h"

namespace gleaner {

void ApplyRunOverrides(const CommandLine& line, RunSources& sources) {
  // A switch can only turn its setting on; when it is not given, a stored true stays.
  if (line.searchDocuments) sources.archives.SearchDocuments = true;
  // Tests for presence, not value, so "--nested 0" does replace a stored 3.
  if (line.nestedArchives) sources.archives.NestedArchives = *line.nestedArchives;
  if (line.contextLines) sources.settings.ContextLines = *line.contextLines;
  if (line.legacyEncoding) sources.settings.LegacyTextEncoding = *line.legacyEncoding;
  if (line.threads) sources.settings.Threads = *line.threads;
  if (line.skipGitIgnored) sources.skips.SkipGitIgnored = true;
  if (line.skipDotIgnore) sources.skips.SkipDotIgnore = true;
  if (line.skipHidden) sources.skips.SkipHidden = true;
  if (line.excludeFolders) sources.skips.ExcludeFolders = *line.excludeFolders;
  if (line.minSizeKB) sources.skips.MinSizeKB = *line.minSizeKB;
  if (line.maxSizeKB) sources.skips.MaxSizeKB = *line.maxSizeKB;
  if (line.modifiedAfter) sources.skips.ModifiedAfter = *line.modifiedAfter;
  if (line.modifiedBefore) sources.skips.ModifiedBefore = *line.modifiedBefore;
}

}  // namespace gleaner
