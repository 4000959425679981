// Where an export goes: the save dialog with one file type per format, the
// chosen type's suffix added to a name typed without one. Tests set a
// handler that answers instead of the dialog, as for printing to a file.
//
// Contract: an empty result means the user cancelled. The dialog does not
// ask before replacing a file; the caller asks, so the question is the same
// whoever names the file.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace gleaner {

using ExportFileNameHandler = std::function<QString(QWidget* owner)>;

QString AskExportFileName(QWidget* owner);

// Replaces the dialog for every later call; returns the handler it replaced.
ExportFileNameHandler SetExportFileNameHandler(ExportFileNameHandler handler);

}  // namespace gleaner
