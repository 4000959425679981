// An export of a search result to the file the user named: every row in
// list order, each with its match lines as the match list finds them (same
// pattern, case flag and limits): those the run found with the row's count,
// or else found again here; written by the format's writer. (The command
// line's export is written while its run goes on: export_stream.h.)
//
// Contract: the write is atomic. The text goes to a temporary file beside
// the target, which replaces the target only once everything is written; a
// cancelled or failed export leaves the target as it was (or absent) and no
// temporary file behind. PROGRESS is called before each row with the rows
// done and the total; returning false cancels. Only a regular file (or a
// link to one) is replaced: a folder, a FIFO or a device in the target's
// place is refused, never opened, and so is a file the user may not write
// (read-only); a file replaced keeps its mode, owner and group.
//
// Failure: as a value. ExportStatus::Failed with an error naming the file
// and why ("Cannot write /x/y.csv: Permission denied").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/export/export_format.h"
#include "core/export/export_writers.h"
#include "core/results/match_lines.h"
#include "core/search/result_row.h"

namespace gleaner {

// Where an export goes and how its lines are listed.
struct ExportDestination {
  std::string target;  // bytes of the path; with outputFd, the name told
  int outputFd = -1;   // when not -1, written here instead of to target
  ExportFormat format = ExportFormat::Csv;
  // The match list's request with everything but the row's own path, type
  // and size, which are filled in per row.
  MatchListRequest lines;
};

struct ExportRequest : ExportDestination {
  ExportSearch search;
  std::vector<ResultRow> rows;
  // Row I's match lines as the run found them with its count (with `lines`
  // as its request); unset, or null for a row, and that row's file is
  // searched again here.
  std::function<const std::vector<MatchLine>*(size_t row)> foundLines;
  // What the run could not search, written after the rows where the format
  // has a place for it.
  std::vector<NotSearchedFile> notSearched;
};

enum class ExportStatus { Written, Cancelled, Failed };

struct ExportOutcome {
  ExportStatus status = ExportStatus::Written;
  std::string error;      // Failed: which file and why
  int64_t linesWritten = 0;
};

using ExportProgress = std::function<bool(size_t done, size_t total)>;

ExportOutcome WriteExport(const ExportRequest& request, const ExportProgress& progress = {});

// The match list's request for ROW: TEMPLATE with ROW's path, type and size.
MatchListRequest RowLinesRequest(const MatchListRequest& templ, const ResultRow& row);

}  // namespace gleaner
