/*
 * Picks a reader by the document's format and streams its text through one TextOut to the caller's
 * sink. The file variant wraps the same call with a sink that writes to disk, and turns a write
 * error into a skipped document.
 */
#include "platform/documents/document_text.h"

#include <cstdio>
#include <memory>

#include "platform/documents/office_text.h"
#include "platform/documents/pdf_text.h"
#include "platform/documents/text_out.h"

namespace gleaner {

namespace {

// Only the name is lowered, and only in ASCII, so the suffix must be given in lower case:
// "Report.PDF" matches ".pdf".
bool EndsWith(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = name[name.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

DocumentFormat DocumentFormatOf(std::string_view fileName) {
  static const std::pair<std::string_view, DocumentFormat> kSuffixes[] = {
      {".pdf", DocumentFormat::Pdf},   {".docx", DocumentFormat::Docx}, {".docm", DocumentFormat::Docx},
      {".xlsx", DocumentFormat::Xlsx}, {".xlsm", DocumentFormat::Xlsx}, {".pptx", DocumentFormat::Pptx},
      {".pptm", DocumentFormat::Pptx}, {".odt", DocumentFormat::Odt},   {".ods", DocumentFormat::Ods},
      {".odp", DocumentFormat::Odp},   {".epub", DocumentFormat::Epub},
  };
  for (const auto& [suffix, format] : kSuffixes)
    if (EndsWith(fileName, suffix)) return format;
  return DocumentFormat::None;
}

DocumentText ExtractDocumentText(const std::string& path, DocumentFormat format,
                                 const DocumentLimits& limits, const TextSink& sink) {
  TextOut out(limits, sink);
  DocumentText result = format == DocumentFormat::Pdf ? PdfText(path, limits, out)
                        : format == DocumentFormat::None
                            ? Skipped("it is not a document of a known kind")
                            : PackageText(path, format, limits, out);
  // Done for skipped documents too, so the sink may still receive text after a reader has failed.
  out.EndLine();
  out.Flush();
  return result;
}

DocumentText ExtractDocumentTextToFile(const std::string& path, DocumentFormat format,
                                       const DocumentLimits& limits, const std::string& textPath) {
  // Creates or empties the file before the document is read, so a skipped document still leaves a
  // file behind.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(textPath.c_str(), "wb"), std::fclose);
  if (!file) return Skipped("its text cannot be written to " + textPath);
  bool failed = false;
  DocumentText result = ExtractDocumentText(path, format, limits, [&](std::string_view text) {
    // After the first short write the remaining text is dropped, though the reader runs on to its
    // end.
    if (!failed && std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) failed = true;
  });
  // Buffered bytes may meet a full disk only here, so the flush is checked before success is
  // reported.
  if (std::fflush(file.get()) != 0) failed = true;
  // A document already skipped keeps its own reason, even when writing failed as well.
  if (failed && result.ok()) return Skipped("its text cannot be written to " + textPath);
  return result;
}

}  // namespace gleaner
