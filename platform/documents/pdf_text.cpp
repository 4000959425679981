/*
 * Turns a PDF into lines of text by calling a table of functions taken from a separately loaded
 * module. A missing module, an unreadable or locked file and a bad page count each return a
 * Skipped result before anything is written. After that, one page at a time goes through a reused
 * string into the caller's TextOut.
 */
#include "platform/documents/pdf_text.h"

#include <memory>
#include <string>

#include "platform/documents/pdf_pages.h"
#include "platform/modules/module_loader.h"

namespace gleaner {

namespace {

void AppendText(void* context, const char* utf8, size_t size) {
  static_cast<std::string*>(context)->append(utf8, size);
}

struct CloseDocument {
  const GleanerPdfReader* reader;
  void operator()(GleanerPdf* document) const { reader->close(document); }
};

}  // namespace

DocumentText PdfText(const std::string& path, const DocumentLimits& limits, TextOut& out) {
  std::string why;
  const auto* reader = ModuleTable<GleanerPdfReader>(kPdfModuleName, "gleaner_pdf_reader", &why);
  if (!reader) return Skipped("the PDF reader could not be loaded (" + why + ")");
  // The deleter carries the table, so every early return below closes the document through the
  // module that opened it.
  std::unique_ptr<GleanerPdf, CloseDocument> document(reader->open(path.c_str()), CloseDocument{reader});
  if (!document) return Skipped("it is not a PDF that can be read");
  if (reader->locked(document.get())) return Skipped("it is protected by a password");
  const int pages = reader->pages(document.get());
  if (pages < 0 || static_cast<unsigned>(pages) > limits.maxPages)
    return Skipped("it has more pages than " + std::to_string(limits.maxPages));
  DocumentText result;
  std::string text;
  for (int index = 0; index < pages && !out.Full(); ++index) {
    if (out.OutOfTime()) return Skipped("reading its text took longer than the time allowed");
    // Noted before the page's text goes out, so an empty page gets an entry too. If page one is
    // "a\nb", its break makes two lines and page two's entry is 3.
    result.pageFirstLines.push_back(out.Line());
    text.clear();
    reader->pageText(document.get(), index, AppendText, &text);
    for (char& c : text)
      if (c == '\f') c = '\n';
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty()) out.Text(text);
    out.Break();
  }
  result.cut = out.cut();
  return result;
}

}  // namespace gleaner
