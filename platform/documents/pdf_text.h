// A PDF's text through poppler, one page after another.
//
// Contract: each page's text in reading layout, then a line break; a page's
// own form feeds become line breaks. Pages past maxPages or the time budget
// skip the document (a page is never interrupted, so the budget is checked
// between pages).
// Failure: Skipped for a file poppler cannot open, a password-protected one,
// or one over a cap.
#pragma once

#include <string>

#include "platform/documents/text_out.h"

namespace gleaner {

DocumentText PdfText(const std::string& path, const DocumentLimits& limits, TextOut& out);

}  // namespace gleaner
