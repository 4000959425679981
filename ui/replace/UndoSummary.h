// What an Undo Replace did with every file, when it left some as they are:
// a file changed since the run is named with its kept backup, and Open
// backup (or a double click on its row) opens that backup the way the
// file list's Open opens a file.
//
// Contract: one row per file of the summary, in its order, read as the
// summary's line (core/replace/apply_run.h SummaryLine); the first row
// with a kept backup is selected. Open backup is enabled on a row with a
// backup and hands OPEN that backup's path; OK closes the window. Every
// control has its name for a screen reader and its hint as description.
//
// Failure: what OPEN tells (the opener's own box). User-interface thread
// only.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "core/replace/apply_run.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace gleaner {

class TfrmUndoSummary : public QDialog {
  Q_OBJECT
 public:
  TfrmUndoSummary(QWidget* owner, const RunSummary& summary, std::function<void(const std::string&)> open);

  // Whether SUMMARY holds a file whose backup was kept (this window is then
  // worth showing rather than a box of lines).
  static bool HasKeptBackup(const RunSummary& summary);

  QLabel* lblHeading;
  QListWidget* lstFiles;
  QPushButton* cmdOpenBackup;
  QPushButton* cmdOK;

 private:
  void OpenSelected();
  std::string BackupOfRow(int row) const;
  std::function<void(const std::string&)> open_;
  std::vector<std::string> backups_;  // per row, as bytes; empty: none kept
};

}  // namespace gleaner
