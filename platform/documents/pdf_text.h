// A PDF's text through poppler, one page after another, read in a PDF reader
// process (pdf_reader_process.h) so that poppler's faults end one document's
// reading and never the program.
//
// Contract: each page's text in reading layout, then a line break; a page's
// own form feeds become line breaks. The time budget holds within a page as
// well: a reader still busy at the deadline is killed and the next document
// gets a fresh one. A reader that had served an earlier document and is found
// gone before it answers is replaced and the document asked of it again.
// Failure: Skipped for a file poppler cannot open, a password-protected one,
// one over a cap, and one whose reading ended or outlasted its reader (with
// the signal it ended on, or the time).
#pragma once

#include <string>

#include "platform/documents/text_out.h"

namespace gleaner {

DocumentText PdfText(const std::string& path, const DocumentLimits& limits, TextOut& out);

}  // namespace gleaner
