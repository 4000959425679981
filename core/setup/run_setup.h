// A search run's set-up, one for the window, the command line and the
// benchmark: from what the program holds (the stored settings, the archive
// options, the binary characters, the extraction password, the user's
// locale) and what the boxes and fields say, the run's input, the request
// every listing of a row's match lines starts from, and the extractor's
// set-up. A new option is read here once, and every caller gets it.
//
// Contract:
//   - RunInputOf: the fields' pattern, file specifications and start folder
//     as they are; the listed rows only in a listed run. MaxMatchLen,
//     Threads and LegacyTextEncoding come from the Settings, the nesting
//     depth from the archive options, the rows' date parts and the summary's
//     decimal separator from the locale. Documents are searched as their
//     text only when SearchDocuments is set, and only then is the caller's
//     documentReader asked for the reader (unset: no reader, and documents
//     are searched as the bytes they are).
//   - What is left out (SkipOptions) becomes the walk's rules and the
//     files' limits: sizes in KB of 1024 bytes, ModifiedAfter from its
//     local midnight, ModifiedBefore up to the end of its day.
//   - MatchListTemplateOf: the fields' pattern and case box; MaxMatches,
//     MaxMatchLen, ContextLines and LegacyTextEncoding from the Settings; the
//     binary characters; the locale's ellipsis. The row's path, type and
//     size are the caller's to fill.
//   - ExtractSetupOf: the extraction password (extract_setup.h holds the
//     byte cap of one archive).
//   - The boxes a run reads live (fields.live) are not part of the input:
//     the run asks its readOptions hook at every folder and file; a caller
//     without a window answers it with fields.live. Of them only the case
//     box goes into the match-list request.
//
// Failure: none; plain values in and out. Reads nothing from disk or from
// the system: the caller hands the locale in (UserRunLocale reads it).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/globals/globals.h"
#include "core/results/match_lines.h"
#include "core/search/document_reader.h"
#include "core/search/result_row.h"
#include "core/search/searchrun.h"
#include "core/settings/archive_options.h"
#include "core/settings/settings.h"
#include "core/settings/skip_options.h"
#include "core/setup/extract_setup.h"

namespace gleaner {

// The parts of the user's locale a run and its match lines show.
struct RunLocale {
  DateTimeLocale dates;          // the rows' dates
  char decimalSeparator = '.';   // the summary's elapsed time
  std::string ellipsis = "...";  // a cut in a huge match line
};

// DATES with the user's decimal separator and match-list ellipsis as the
// system reports them now.
RunLocale UserRunLocale(const DateTimeLocale& dates);

// Everything a run's set-up takes besides the boxes and fields.
struct RunSources {
  Settings settings;
  ArchiveOptions archives;
  SkipOptions skips;  // what a search leaves out
  std::string binaryChars;  // MainGlobals::BinaryChars
  std::string extractPassword;
  RunLocale locale;
  // Makes the document reader; asked only when archives.SearchDocuments is
  // set. Core links no document library, so the caller supplies it.
  std::function<std::shared_ptr<const DocumentReader>()> documentReader;
};

// The search boxes and fields of one run as plain values.
struct RunFields {
  // The built pattern (BuildSearchPattern of the text with Literal and
  // Match whole words).
  std::string pattern;
  std::string fileSpec;        // the file specifications as typed
  std::string startDirectory;  // an ordinary run's start
  bool listedRun = false;      // Search listed files
  std::vector<ResultRow> listedRows;
  LiveOptions live;  // subfolders, archives, case, text, binary
};

SearchRunInput RunInputOf(const RunSources& sources, RunFields fields);
MatchListRequest MatchListTemplateOf(const RunSources& sources, const RunFields& fields);
ExtractSetup ExtractSetupOf(const RunSources& sources);

}  // namespace gleaner
