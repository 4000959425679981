// The main menu, the file list's pop-up menu, and the wiring of every
// control to its handler.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "platform/widgets/BitButton.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/DriveComboBox.h"
#include "platform/widgets/ListView.h"
#include "ui/index/IndexFolderAction.h"
#include "ui/main/Mainform.h"

namespace gleaner {
namespace {

// Builds the window's menus and then joins menu items, buttons, fields and lists to the window's
// handlers. Each item goes through one helper that adds it to its menu and gives it an object name
// and an optional key, and the resulting pointers are kept in the window so that the wiring step
// can connect them. The menus and the controls must therefore exist before the wiring runs.
// Several commands have more than one way in, and these share a handler.
QAction* MenuItem(QMenu* menu, const char* name, const QString& caption,
                  const QKeySequence& shortcut = {}) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  item->setShortcut(shortcut);
  // The key works wherever the focus is in the window, so it must be unique there: Qt triggers
  // neither of two enabled actions that share one. BuildKeys takes Esc and Ctrl+Q the same way.
  item->setShortcutContext(Qt::WindowShortcut);
  return item;
}

}  // namespace

void TfrmMain::BuildMenus() {
  QMenuBar* MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  // Keeps the bar inside the window on every platform; CompactClientSize subtracts its height from
  // the window's outer size.
  MainMenu1->setNativeMenuBar(false);

  File1 = MainMenu1->addMenu(QStringLiteral("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  // The letters after & are all different within this menu, which is why Refresh uses F and
  // Replace L; a new item needs a free one to be picked with a single key press.
  RetrieveSearch1 = MenuItem(File1, "RetrieveSearch1", QStringLiteral("&Retrieve Search"), Qt::CTRL | Qt::Key_R);
  SaveSearch1 = MenuItem(File1, "SaveSearch1", QStringLiteral("&Save Search"), Qt::CTRL | Qt::Key_S);
  Refresh1 = MenuItem(File1, "Refresh1", QStringLiteral("Re&fresh"), Qt::Key_F5);
  GoToFolder1 = MenuItem(File1, "GoToFolder1", QStringLiteral("&Go to Folder..."), Qt::CTRL | Qt::Key_L);
  Preferences1 = MenuItem(File1, "Preferences1", QStringLiteral("&Preferences"), Qt::CTRL | Qt::Key_P);
  ExportResults1 = MenuItem(File1, "ExportResults1", QStringLiteral("&Export Results..."), Qt::CTRL | Qt::Key_E);
  Replace1 = MenuItem(File1, "Replace1", QStringLiteral("Rep&lace..."), Qt::CTRL | Qt::Key_H);
  UndoReplace1 = MenuItem(File1, "UndoReplace1", QStringLiteral("&Undo Replace"));
  UndoReplace1->setEnabled(false);
  FilesNotSearched1 = MenuItem(File1, "FilesNotSearched1", QStringLiteral("Files &Not Searched..."));
  // This greys out only the menu item: cmdNotSearched in the status panel calls the same handler
  // by its own connection.
  FilesNotSearched1->setEnabled(false);
  Exit1 = MenuItem(File1, "Exit1", QStringLiteral("E&xit"));

  Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  Contents1 = MenuItem(Help1, "Contents1", QStringLiteral("&Contents"), Qt::Key_F1);
  Help1->addSeparator()->setObjectName(QStringLiteral("N1"));
  About1 = MenuItem(Help1, "About1", QStringLiteral("&About"));

  // Belongs to no menu bar menu; the window owns it, and it opens only on request from the file
  // list. NameControls uses it, so it has to be made first.
  mnuFilesPopup = new QMenu(this);
  mnuFilesPopup->setObjectName(QStringLiteral("mnuFilesPopup"));
  View1 = MenuItem(mnuFilesPopup, "View1", QStringLiteral("&View"));
  Open1 = MenuItem(mnuFilesPopup, "Open1", QStringLiteral("&Open"));
  Edit1 = MenuItem(mnuFilesPopup, "Edit1", QStringLiteral("&Edit"));
  BuildCopyAndLineCommands();
}

// Must run once only, as a second run would connect the handlers again and run them twice per
// click. The search box must already be editable, since otherwise its lineEdit() is null.
void TfrmMain::ConnectHandlers() {
  connect(RetrieveSearch1, &QAction::triggered, this, &TfrmMain::RetrieveSearch1Click);
  connect(Replace1, &QAction::triggered, this, &TfrmMain::Replace1Click);
  connect(UndoReplace1, &QAction::triggered, this, &TfrmMain::UndoReplace1Click);
  connect(cmdReplace, &QPushButton::clicked, this, &TfrmMain::Replace1Click);
  connect(SaveSearch1, &QAction::triggered, this, &TfrmMain::SaveSearch1Click);
  connect(Refresh1, &QAction::triggered, this, &TfrmMain::Refresh1Click);
  connect(GoToFolder1, &QAction::triggered, this, &TfrmMain::GoToFolder1Click);
  connect(FilesNotSearched1, &QAction::triggered, this, &TfrmMain::FilesNotSearched1Click);
  connect(Preferences1, &QAction::triggered, this, &TfrmMain::Preferences1Click);
  connect(ExportResults1, &QAction::triggered, this, &TfrmMain::ExportResults1Click);
  connect(Exit1, &QAction::triggered, this, &TfrmMain::Exit1Click);
  connect(Contents1, &QAction::triggered, this, &TfrmMain::Contents1Click);
  connect(About1, &QAction::triggered, this, &TfrmMain::About1Click);
  connect(View1, &QAction::triggered, this, &TfrmMain::View1Click);
  connect(Open1, &QAction::triggered, this, &TfrmMain::Open1Click);
  connect(Edit1, &QAction::triggered, this, &TfrmMain::Edit1Click);
  connect(lstLines1, &QAbstractItemView::doubleClicked, this, &TfrmMain::lstLines1DblClick);

  // The signal comes only because BuildLists set the custom context menu policy. A scroll area
  // reports the position relative to its viewport, so mapping from the list itself would put the
  // menu too high by the header's height.
  connect(lstFiles1, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    mnuFilesPopup->popup(lstFiles1->viewport()->mapToGlobal(position));
  });
  connect(cmdSearch, &QPushButton::clicked, this, &TfrmMain::cmdSearchClick);
  // Enter in a field the search is typed into runs it, as the button does.
  connect(cboSearch->lineEdit(), &QLineEdit::returnPressed, this, &TfrmMain::cmdSearchClick);
  connect(txtFilespec, &QLineEdit::returnPressed, this, &TfrmMain::cmdSearchClick);
  connect(cmdStop, &QPushButton::clicked, this, &TfrmMain::cmdStopClick);
  connect(cmdPrint, &QPushButton::clicked, this, &TfrmMain::cmdPrintClick);
  // Unlike currentIndexChanged, activated fires only on the user's choice, and also when the same
  // entry is picked again, so one token can be inserted twice in a row.
  connect(cboRegExp, &QComboBox::activated, this, &TfrmMain::cboRegExpClick);
  connect(Dir1, &TDirectoryListBox::MouseDown, this, &TfrmMain::Dir1MouseDown);
  connect(Drive1, &TDriveComboBox::Change, this, &TfrmMain::Drive1Change);
  // Dir1's right button lists the folder's files; the folder field's offers its index.
  IndexThisFolder2 = MakeIndexFolderAction(Drive1, "IndexThisFolder2", this);
  // With this policy Qt builds the right-click menu from the widget's own actions, so adding the
  // action is enough.
  Drive1->setContextMenuPolicy(Qt::ActionsContextMenu);
  Drive1->addAction(IndexThisFolder2);
  ConnectMatchListHandlers();
  BuildKeys();
}

}  // namespace gleaner
