// The folders a search run walks besides the start directory.
#include "core/search/searchrun.h"

namespace gleaner {
namespace {

size_t AfterLastSeparator(const std::string& path) {
  const size_t separator = path.find_last_of('/');
  return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

std::string ExtractionFolderFor(const std::string& tempPath, const std::string& archivePath) {
  return tempPath + archivePath.substr(AfterLastSeparator(archivePath));
}

std::string NestedArchiveTitle(const std::string& copyPath, const std::string& shownOuter) {
  return copyPath.substr(AfterLastSeparator(copyPath)) + " (in " + shownOuter + ")";
}

std::string ListedRowDirectory(const ResultRow& row) {
  // A document's text is not what a listed run searches again: the document is.
  if (row.ExtractedPath.empty() || IsDocumentOnDisk(row)) return row.Directory;
  return row.ExtractedPath.substr(0, AfterLastSeparator(row.ExtractedPath));
}

}  // namespace gleaner
