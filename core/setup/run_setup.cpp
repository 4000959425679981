/*
 * Turns the stored options and the fields of one run into the plain structs the search, the match
 * listing and the extractor take. RunInputOf receives its fields by value and empties that copy,
 * while MatchListTemplateOf only reads them. A caller that moves its fields into RunInputOf must
 * therefore build the match-list request first.
 */
#include "core/setup/run_setup.h"

#include <utility>

#include "core/globals/locale_formats.h"

namespace gleaner {

// With 4 GiB for one archive the run's cap must be 8 GiB; changing either constant alone stops the
// build.
static_assert(kRunUnpackCap == 2 * kArchiveUnpackCap, "the run keeps one large archive's copies while it unpacks the next");

RunLocale UserRunLocale(const DateTimeLocale& dates) {
  return RunLocale{dates, UserDecimalSeparator(), MatchListEllipsis()};
}

SearchRunInput RunInputOf(const RunSources& sources, RunFields fields) {
  SearchRunInput input;
  input.searchPattern = std::move(fields.pattern);
  input.fileSpec = std::move(fields.fileSpec);
  input.startDirectory = std::move(fields.startDirectory);
  input.listedRun = fields.listedRun;
  if (input.listedRun) input.listedRows = std::move(fields.listedRows);
  input.maxMatchLen = sources.settings.MaxMatchLen;
  input.threads = sources.settings.Threads;
  input.legacyEncoding = sources.settings.LegacyTextEncoding;
  input.nestedArchiveDepth = sources.archives.NestedArchives;
  input.searchDocuments = sources.archives.SearchDocuments;
  // The hook is tested before the call because calling an empty std::function throws.
  if (input.searchDocuments && sources.documentReader) input.documents = sources.documentReader();
  input.locale = sources.locale.dates;
  input.decimalSeparator = sources.locale.decimalSeparator;

  const SkipOptions& skips = sources.skips;
  input.skip.skipGitIgnored = skips.SkipGitIgnored;
  input.skip.skipDotIgnore = skips.SkipDotIgnore;
  input.skip.skipHidden = skips.SkipHidden;
  input.skip.excludeFolders = skips.ExcludeFolders;
  // Widened before multiplying: the largest setting, 2^30 KB, is 2^40 bytes and would overflow a
  // 32-bit int.
  input.limits.minBytes = int64_t{skips.MinSizeKB} * 1024;
  input.limits.maxBytes = int64_t{skips.MaxSizeKB} * 1024;
  input.limits.notBefore = ParseLocalDate(skips.ModifiedAfter).value_or(0);
  // One day later than the date given, so a ModifiedBefore of 2023-03-31 yields the local midnight
  // that starts 2023-04-01. An empty or malformed date yields 0.
  input.limits.notAfter = ParseLocalDate(skips.ModifiedBefore, 1).value_or(0);
  input.limitsShown = {skips.MinSizeKB, skips.MaxSizeKB, skips.ModifiedAfter, skips.ModifiedBefore};
  return input;
}

MatchListRequest MatchListTemplateOf(const RunSources& sources, const RunFields& fields) {
  MatchListRequest request;
  request.pattern = fields.pattern;
  request.caseSensitive = fields.live.caseSensitive;
  request.maxMatches = sources.settings.MaxMatches;
  // This and legacyEncoding read the same settings as RunInputOf does, which keeps the listing in
  // step with the search.
  request.maxMatchLen = sources.settings.MaxMatchLen;
  request.contextLines = sources.settings.ContextLines;
  request.legacyEncoding = sources.settings.LegacyTextEncoding;
  request.binaryChars = sources.binaryChars;
  request.ellipsis = sources.locale.ellipsis;
  return request;
}

ExtractSetup ExtractSetupOf(const RunSources& sources) { return ExtractSetup{sources.extractPassword}; }

}  // namespace gleaner
