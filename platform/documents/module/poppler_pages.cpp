// The PDF reader module: poppler behind the plain entry points the program
// loads when it first reads a PDF.
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>
#include <mutex>
#include <string>

#include "platform/documents/pdf_pages.h"

struct GleanerPdf {
  std::unique_ptr<poppler::document> document;
};

namespace {

// Poppler writes its complaints about damaged files to stderr; the reason
// the program gives is enough.
void Quiet(const std::string&, void*) {}

GleanerPdf* Open(const char* path) {
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function(Quiet, nullptr); });
  std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
  if (!document) return nullptr;
  return new GleanerPdf{std::move(document)};
}

int Locked(GleanerPdf* pdf) { return pdf->document->is_locked() ? 1 : 0; }

int Pages(GleanerPdf* pdf) { return pdf->document->pages(); }

void PageText(GleanerPdf* pdf, int index, GleanerPdfSink sink, void* context) {
  std::unique_ptr<poppler::page> page(pdf->document->create_page(index));
  if (!page) return;
  const poppler::byte_array bytes = page->text(poppler::rectf(), poppler::page::physical_layout).to_utf8();
  sink(context, bytes.data(), bytes.size());
}

void Close(GleanerPdf* pdf) { delete pdf; }

constexpr GleanerPdfReader kReader{Open, Locked, Pages, PageText, Close};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* gleaner_pdf_reader() { return &kReader; }
