/*
 * Builds the two callbacks a search run uses: one tells a document by its path, the other extracts
 * its text to a file behind the shared gate.
 */
#include "platform/documents/search_documents.h"

#include "core/files/memory_room.h"
#include "platform/documents/document_text.h"
#include "platform/documents/reading_gate.h"

namespace gleaner {

std::shared_ptr<const DocumentReader> SearchDocumentReader() {
  auto reader = std::make_shared<DocumentReader>();
  // Sized once per run, by the memory there is when it starts.
  auto gate = std::make_shared<ReadingGate>(ReadingsAtOnce(AvailableMemory()));
  reader->recognises = [](const std::string& path) { return DocumentFormatOf(path) != DocumentFormat::None; };
  // The lambda's copy of the pointer keeps the gate alive as long as the callback.
  reader->extract = [gate](const std::string& path, const std::string& textPath) {
    // Held until the callback returns, so the whole extraction counts as one reading.
    ReadingGate::Pass pass(*gate);
    const DocumentText text = ExtractDocumentTextToFile(path, DocumentFormatOf(path), DocumentLimits{}, textPath);
    return text.ok() ? std::string() : text.reason;
  };
  return reader;
}

}  // namespace gleaner
