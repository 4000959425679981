// How a search reads the text of documents (PDF, Office, OpenDocument,
// EPUB): the reader comes from outside core (the window, the command line
// and the benchmark hand it in), so core links no document library.
//
// Contract: Recognises tells from a path alone whether the file is a
// document the reader knows. Extract writes the document's text as UTF-8
// lines to TEXTPATH and returns an empty string, or the reason in words why
// the document was skipped. Both are called from any searching thread at
// once, for different files.
#pragma once

#include <functional>
#include <string>

namespace gleaner {

struct DocumentReader {
  std::function<bool(const std::string& path)> recognises;
  std::function<std::string(const std::string& path, const std::string& textPath)> extract;
};

// The folder of a run's document texts inside the private TempPath.
inline constexpr char kDocumentTextFolder[] = "document texts";

}  // namespace gleaner
