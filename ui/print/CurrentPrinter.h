// The application's current printer: the one the reports print on and the
// printer setup dialog changes. Made on first use (asking the print system
// costs time at start-up) and kept to the end of the program.
//
// Without any printer installed (no print service) the current printer
// writes PDF files: NeedsOutputFile tells when no file has been named for
// it yet, and AskPrintFileName asks the user for one (a save dialog, or the
// handler a test sets). Failure: none; an empty name means the user
// declined. User-interface thread only.
#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace gleaner {

QPrinter& CurrentPrinter();

bool NeedsOutputFile(const QPrinter& printer);

QString AskPrintFileName(QWidget* owner);

using PrintFileNameHandler = std::function<QString(QWidget* owner)>;
// Replaces the save dialog for every later call; returns the one it
// replaced. An empty handler restores the dialog.
PrintFileNameHandler SetPrintFileNameHandler(PrintFileNameHandler handler);

}  // namespace gleaner
