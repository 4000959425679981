#include "core/cli/run_overrides.h"

namespace gleaner {

void ApplyRunOverrides(const CommandLine& line, RunSources& sources) {
  if (line.searchDocuments) sources.archives.SearchDocuments = true;
  if (line.nestedArchives) sources.archives.NestedArchives = *line.nestedArchives;
  if (line.contextLines) sources.settings.ContextLines = *line.contextLines;
  if (line.legacyEncoding) sources.settings.LegacyTextEncoding = *line.legacyEncoding;
  if (line.threads) sources.settings.Threads = *line.threads;
}

}  // namespace gleaner
