// The application's current printer: the one the reports print on and the
// printer setup dialog changes. Made on first use (asking the print system
// costs time at start-up) and kept to the end of the program.
#pragma once

class QPrinter;

namespace gleaner {

QPrinter& CurrentPrinter();

}  // namespace gleaner
