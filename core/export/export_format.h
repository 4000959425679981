// The formats results can be exported in, told by the target's suffix
// (.csv, .tsv, .jsonl, .html; letter case ignored), and the file-type
// filters the save dialog offers for them.
//
// Failure: a name with no known suffix gives no format.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

enum class ExportFormat { Csv, Tsv, JsonLines, Html };

std::optional<ExportFormat> ExportFormatForName(std::string_view fileName);

struct ExportFilter {
  ExportFormat format;
  std::string filter;  // "CSV (*.csv)"
  std::string suffix;  // ".csv"
};
const std::vector<ExportFilter>& ExportFilters();

}  // namespace gleaner
