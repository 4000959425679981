#include "core/search/result_row.h"

namespace gleaner {

std::string RowFilePath(const ResultRow& row) {
  if (!row.ExtractedPath.empty()) return row.ExtractedPath;
  return row.Directory + row.FileName;
}

std::string RowTitle(const ResultRow& row) {
  if (row.ExtractedPath.empty()) return RowFilePath(row);
  return row.FileName + " (in " + row.Directory + ")";
}

}  // namespace gleaner
