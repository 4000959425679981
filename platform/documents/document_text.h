// The text of a document (PDF, Office Open XML, OpenDocument, EPUB) as plain
// UTF-8 lines, for searching documents whose bytes hide their words.
//
// Contract: DocumentFormatOf names the format a file name stands for (by its
// suffix; None for anything else). ExtractDocumentText streams the text to a
// sink: a PDF page by page, each page ending in a line break; the XML formats
// as their paragraphs, headings, list items and table or sheet cells, one per
// line. Bounded: the inflated XML read, the text written, the pages and the
// time spent have caps (DocumentLimits); text past its cap is cut (cut is
// set), any other cap skips the document. XML that declares entities is
// refused rather than expanded.
// Failure: a document that cannot be read (damaged, password-protected,
// encrypted parts, over a cap) comes back Skipped with a reason in words; the
// sink may then have had part of the text.
// Thread safety: separate documents may be read on separate threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

enum class DocumentFormat { None, Pdf, Docx, Xlsx, Pptx, Odt, Ods, Odp, Epub };

DocumentFormat DocumentFormatOf(std::string_view fileName);

struct DocumentLimits {
  uint64_t maxXmlBytes = uint64_t{512} << 20;   // inflated XML over all parts
  uint64_t maxTextBytes = uint64_t{128} << 20;  // text handed to the sink
  unsigned maxPages = 100000;
  std::chrono::milliseconds timeBudget{60000};
};

struct DocumentText {
  enum class Outcome { Extracted, Skipped };
  Outcome outcome = Outcome::Extracted;
  std::string reason;  // why it was skipped, in words
  bool cut = false;    // the text reached maxTextBytes
  // For a PDF: the 1-based line each page starts on.
  std::vector<uint64_t> pageFirstLines;
  bool ok() const { return outcome == Outcome::Extracted; }
};

using TextSink = std::function<void(std::string_view)>;

DocumentText ExtractDocumentText(const std::string& path, DocumentFormat format,
                                 const DocumentLimits& limits, const TextSink& sink);

// The same into a file (created or truncated); a file that cannot be written
// skips the document.
DocumentText ExtractDocumentTextToFile(const std::string& path, DocumentFormat format,
                                       const DocumentLimits& limits, const std::string& textPath);

}  // namespace gleaner
