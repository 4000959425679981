// The text of Office Open XML (DOCX, XLSX, PPTX) and OpenDocument (ODT, ODS,
// ODP) files and of EPUB books, from their XML parts.
//
// Contract: DOCX gives its body, then footnotes, endnotes, headers and
// footers; PPTX its slides in slide order; XLSX each sheet's cells in order
// (shared strings resolved); OpenDocument its content; EPUB its spine's
// documents in reading order. A paragraph, heading, list item or cell is a
// line; explicit line breaks and tabs are kept.
// Failure: Skipped with the reason XmlPackage gives.
#pragma once

#include <string>

#include "platform/documents/text_out.h"

namespace gleaner {

DocumentText PackageText(const std::string& path, DocumentFormat format, const DocumentLimits& limits,
                         TextOut& out);

}  // namespace gleaner
