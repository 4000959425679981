#include "platform/documents/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>
#include <mutex>

namespace gleaner {

namespace {

// Poppler writes its complaints about damaged files to stderr; the reason
// given back is enough.
void Quiet(const std::string&, void*) {}

void SilencePoppler() {
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function(Quiet, nullptr); });
}

}  // namespace

DocumentText PdfText(const std::string& path, const DocumentLimits& limits, TextOut& out) {
  SilencePoppler();
  std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
  if (!document) return Skipped("it is not a PDF that can be read");
  if (document->is_locked()) return Skipped("it is protected by a password");
  const int pages = document->pages();
  if (pages < 0 || static_cast<unsigned>(pages) > limits.maxPages)
    return Skipped("it has more pages than " + std::to_string(limits.maxPages));
  DocumentText result;
  for (int index = 0; index < pages && !out.Full(); ++index) {
    if (out.OutOfTime()) return Skipped("reading its text took longer than the time allowed");
    result.pageFirstLines.push_back(out.Line());
    std::unique_ptr<poppler::page> page(document->create_page(index));
    if (page) {
      const poppler::byte_array bytes = page->text(poppler::rectf(), poppler::page::physical_layout).to_utf8();
      std::string text(bytes.begin(), bytes.end());
      for (char& c : text)
        if (c == '\f') c = '\n';
      while (!text.empty() && text.back() == '\n') text.pop_back();
      out.Text(text);
    }
    out.Break();
  }
  result.cut = out.cut();
  return result;
}

}  // namespace gleaner
