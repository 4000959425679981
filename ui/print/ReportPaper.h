// The page size a report is printed on (core/globals/paper_size.h decides):
// the paper the print system says PRINTER is loaded with by default, or,
// when PRINTER is no printer it knows (a PDF file), the default printer's;
// without a known printer, or with one whose default paper is not a
// standard size, the locale's.
//
// Failure: none; without a print service (no CUPS) no printer is known and
// the locale decides. Asking the print system costs time, so it is asked
// when a report is printed, not at start-up. User-interface thread only.
#pragma once

#include <QPageSize>

#include "core/globals/paper_size.h"

class QPrinter;

namespace gleaner {

QPageSize::PageSizeId PageSizeOf(Paper localePaper);

QPageSize::PageSizeId ReportPaper(const QPrinter& printer);

}  // namespace gleaner
