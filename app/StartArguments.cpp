/*
 * Copies the command line's fields into the main window's controls, then queues a search if one is
 * asked for.
 */
#include "app/StartArguments.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "app/HeadlessSearch.h"
#include "platform/widgets/DirectoryListBox.h"
#include "ui/main/Mainform.h"

namespace gleaner {

void ApplyCommandLine(TfrmMain& frmMain, const CommandLine& line) {
  if (line.directory) frmMain.Dir1->SetDirectory(CommandLineFolder(line));
  if (line.masks) frmMain.txtFilespec->setText(QString::fromLocal8Bit(*line.masks));
  if (line.searchText) frmMain.cboSearch->setEditText(QString::fromLocal8Bit(*line.searchText));
  const struct { bool named; QCheckBox* box; } boxes[] = {
      {line.caseSensitive, frmMain.chkCase},          {line.wholeWords, frmMain.chkWord},
      {line.literal, frmMain.chkLiteral},             {line.includeSubdirectories, frmMain.chkInclSub},
      {line.searchZip, frmMain.chkSearchZip},
  };
  // Boxes are only ticked here, never cleared: one already ticked stays so when the line does not
  // name it.
  for (const auto& box : boxes) {
    if (box.named) box.box->setChecked(true);
  }
  // A zero timer fires only once control is back in the event loop, so the search sees the fields
  // set above.
  if (line.run) QTimer::singleShot(0, &frmMain, &TfrmMain::cmdSearchClick);
}

}  // namespace gleaner
