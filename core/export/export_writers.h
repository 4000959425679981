// The four export formats as writers: each is handed the search once, then
// every listed file with its match lines in list order, and appends its
// text to a buffer the caller drains as it goes, so an export of any size
// holds about one file's text at a time.
//
//   CSV   RFC 4180: a header row, CRLF ends, a field quoted when it holds a
//         comma, a quote, CR or LF (quotes doubled).
//   TSV   a header row, LF ends, tab, LF, CR and backslash in a field written
//         as \t \n \r \\ so every record stays one line.
//   Both: one "file" record per row (name, directory, matches, type, size,
//         date/time as ISO 8601 in local time with its offset,
//         "2026-12-30T12:53:07+01:00"), followed by one "match" record per matching line (or
//         "context" for a line shown around one) with the row's name and
//         directory repeated, so each record stands alone.
//   JSON Lines: one object per row ("kind":"file", its date/time as CSV's)
//         and per line ("kind": "match" or "context"); a text that is not valid UTF-8 is written
//         with U+FFFD in its place and its bytes in base64 beside it
//         ("path_bytes", "text_bytes"...), so nothing is lost.
//   HTML  one self-contained page (its style inside): the search, its
//         options, the summary line, a table of files (dates as the list
//         shows them), each followed by its
//         lines with the matches marked.
//   What could not be searched, when anything: one {"kind":"not_searched",
//         "path", "reason"} object each in JSON Lines, a section "Not
//         searched" after the table in HTML; CSV and TSV keep to their
//         records of files and lines.
//
// Texts come as the bytes the program holds (paths as on disk, lines in the
// locale's code set) and leave as UTF-8: valid UTF-8 as it is, anything else
// read in the locale's code set.
//
// Failure: none; every input gives text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/export/export_format.h"
#include "core/results/match_lines.h"
#include "core/search/result_row.h"
#include "core/search/unreadable.h"

namespace gleaner {

struct ExportSearch {
  std::string searchText;            // as typed
  std::string folder;                // the start directory
  std::string masks;                 // the file specifications as typed
  std::vector<std::string> options;  // the captions of the ticked option boxes
  std::string summary;               // the status line after the run
};

// Where a line's text matches: [start, end) byte offsets.
using MatchSpans = std::vector<std::pair<size_t, size_t>>;
using SpanFinder = std::function<MatchSpans(std::string_view text)>;

class ExportWriter {
 public:
  virtual ~ExportWriter() = default;
  virtual void Begin(const ExportSearch& search) = 0;
  virtual void File(const ResultRow& row, const std::vector<MatchLine>& lines) = 0;
  // Before End, only when something could not be searched.
  virtual void NotSearched(const std::vector<NotSearchedFile>&) {}
  virtual void End() = 0;
  // What was written since the last call; the caller takes it away.
  std::string& Pending() { return out_; }

 protected:
  std::string out_;
};

// FINDSPANS marks matches in the HTML page; unset, nothing is marked.
std::unique_ptr<ExportWriter> MakeExportWriter(ExportFormat format, SpanFinder findSpans = {});

// What FORMAT marks a match line's matches with: for HTML, the memory
// search of LINES' pattern and case over the line with its line end (so a
// pattern that ends the line still finds); for the others nothing. Each
// finder is for one thread.
SpanFinder MatchFinderFor(ExportFormat format, const MatchListRequest& lines);

// Encoders, for the tests and for other writers of these formats.
std::string ExportUtf8(std::string_view bytes);
std::string CsvField(std::string_view utf8);
std::string TsvField(std::string_view utf8);
std::string JsonString(std::string_view utf8);
std::string HtmlEscaped(std::string_view utf8);
std::string Base64(std::string_view bytes);

// ROW's last write as the machine formats write it (ISO 8601, local time
// with its offset); the shown Date/Time when the row has no write time.
std::string MachineDateTime(const ResultRow& row);

// The path a record names: Directory + File Name, or for a zip member its
// name inside the archive (the archive is named apart).
std::string ExportPath(const ResultRow& row);

}  // namespace gleaner
