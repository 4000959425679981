/*
 * Asks the print system for a default paper and tells PaperNow whether one of a standard size was
 * found; the answer either keeps that size or becomes Letter, with A4 for anything else.
 */
#include "ui/print/ReportPaper.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace gleaner {

QPageSize::PageSizeId PageSizeOf(Paper localePaper) {
  return localePaper == Paper::Letter ? QPageSize::Letter : QPageSize::A4;
}

QPageSize::PageSizeId ReportPaper(const QPrinter& printer) {
  QPrinterInfo known(printer);
  if (known.isNull()) known = QPrinterInfo::defaultPrinter();
  const QPageSize own = known.isNull() ? QPageSize() : known.defaultPageSize();
  // A report's page is one of the standard sizes.
  const bool namesPaper = own.isValid() && own.id() != QPageSize::Custom;
  const Paper paper = PaperNow(namesPaper);
  return paper == Paper::PrintersOwn ? own.id() : PageSizeOf(paper);
}

}  // namespace gleaner
