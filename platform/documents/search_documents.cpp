/*
 * Builds a DocumentReader from two lambdas: one accepts a path whose format is known, the other
 * extracts its text to a file and returns the reason for a failure, empty on success.
 */
#include "platform/documents/search_documents.h"

#include "platform/documents/document_text.h"

namespace gleaner {

std::shared_ptr<const DocumentReader> SearchDocumentReader() {
  auto reader = std::make_shared<DocumentReader>();
  reader->recognises = [](const std::string& path) { return DocumentFormatOf(path) != DocumentFormat::None; };
  reader->extract = [](const std::string& path, const std::string& textPath) {
    const DocumentText text = ExtractDocumentTextToFile(path, DocumentFormatOf(path), DocumentLimits{}, textPath);
    return text.ok() ? std::string() : text.reason;
  };
  return reader;
}

}  // namespace gleaner
