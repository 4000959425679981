#include "core/search/result_row.h"

namespace gleaner {

std::string RowFilePath(const ResultRow& row) {
  if (!row.ExtractedPath.empty()) return row.ExtractedPath;
  return row.Directory + row.FileName;
}

std::string RowTitle(const ResultRow& row) {
  if (row.ExtractedPath.empty()) return RowFilePath(row);
  // A document's text stands in for a file on disk, whose name is the title.
  if (IsDocumentOnDisk(row)) return row.Directory + row.FileName;
  return row.FileName + " (in " + row.Directory + ")";
}

bool IsDocumentOnDisk(const ResultRow& row) {
  // Members' Directory is their archive's title, which never ends in '/'.
  return row.Type == "D" && !row.Directory.empty() && row.Directory.back() == '/';
}

}  // namespace gleaner
