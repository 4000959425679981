// The PDF reader's entry points, as the module that holds poppler exports
// them; the program loads the module (module_loader.h) the first time a PDF
// is read.
//
// Contract: plain C entry points, so that the module and the program agree
// without sharing a C++ object across them. Open gives null for a file
// poppler cannot open; PageText hands a page's text, in UTF-8 and reading
// layout, to SINK in one call (nothing for a page that cannot be made).
// Thread safety: separate documents may be read on separate threads.
#pragma once

#include <cstddef>

extern "C" {

struct GleanerPdf;
using GleanerPdfSink = void (*)(void* context, const char* utf8, size_t size);

struct GleanerPdfReader {
  GleanerPdf* (*open)(const char* path);
  int (*locked)(GleanerPdf* document);
  int (*pages)(GleanerPdf* document);
  void (*pageText)(GleanerPdf* document, int index, GleanerPdfSink sink, void* context);
  void (*close)(GleanerPdf* document);
};

// The module's one exported symbol: its GleanerPdfReader.
const void* gleaner_pdf_reader();
}

namespace gleaner {

inline constexpr const char* kPdfModuleName = "libgleaner-pdf.so";

}  // namespace gleaner
