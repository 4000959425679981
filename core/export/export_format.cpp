/*
 * Keeps one table of export formats and tells a format from a file name's last suffix by searching
 * that table, so the filters and the lookup cannot drift apart.
 */
#include "core/export/export_format.h"

#include <algorithm>
#include <cctype>

namespace gleaner {

const std::vector<ExportFilter>& ExportFilters() {
  static const std::vector<ExportFilter> filters = {
      {ExportFormat::Csv, "CSV (*.csv)", ".csv"},
      {ExportFormat::Tsv, "TSV (*.tsv)", ".tsv"},
      {ExportFormat::JsonLines, "JSON Lines (*.jsonl)", ".jsonl"},
      {ExportFormat::Html, "HTML page (*.html)", ".html"},
  };
  return filters;
}

std::optional<ExportFormat> ExportFormatForName(std::string_view fileName) {
  const size_t slash = fileName.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const size_t dot = base.rfind('.');
  // A leading dot marks a hidden file, not a suffix: "/d/.csv" gives no format, while "/d.x/a.CSV"
  // is cut to "a.CSV" and gives Csv.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::string suffix(base.substr(dot));
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const ExportFilter& known : ExportFilters()) {
    if (known.suffix == suffix) return known.format;
  }
  if (suffix == ".htm") return ExportFormat::Html;
  return std::nullopt;
}

}  // namespace gleaner
