/*
 * Gives all callers a reference to one function-local static QPrinter.
 */
#include "ui/CurrentPrinter.h"

#include <QPrinter>

namespace gleaner {

QPrinter& CurrentPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

}  // namespace gleaner
