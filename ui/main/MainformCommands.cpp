// The main window's small commands: the menus, the drive selector and the
// expression token list. Printing and the dialogs of saved searches and
// preferences plug into the slots left empty here.
#include <QComboBox>

#include "core/search/pattern.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/DriveComboBox.h"
#include "platform/widgets/HelpViewer.h"
#include "ui/main/Mainform.h"
#include "ui/shell/About.h"

namespace gleaner {

void TfrmMain::cboRegExpClick(int index) {
  if (index < 0) return;
  const std::string item = cboRegExp->itemText(index).toStdString();
  const std::string text = AppendRegExpToken(cboSearch->currentText().toStdString(), item);
  cboSearch->setEditText(QString::fromStdString(text));
}

void TfrmMain::Drive1Change() { Dir1->SetDirectory(Drive1->Drive()); }

void TfrmMain::Exit1Click() { close(); }

void TfrmMain::Refresh1Click() { Dir1->Refresh(); }

void TfrmMain::Contents1Click() { ShowHelpContents(this, HelpFile); }

void TfrmMain::About1Click() {
  if (frmAbout_ != nullptr) frmAbout_->exec();
}

}  // namespace gleaner
