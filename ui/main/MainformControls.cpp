// The main window's controls at their design positions, with their texts,
// hints and starting states.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <limits>

#include "core/search/pattern.h"
#include "core/search/row_texts.h"
#include "platform/widgets/BitButton.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/DriveComboBox.h"
#include "platform/widgets/FixedHeightDelegate.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/NamedCombo.h"
#include "platform/widgets/PopupReach.h"
#include "platform/widgets/StatusPanel.h"
#include "ui/main/Mainform.h"
#include "ui/search/HyphenNote.h"
#include "ui/search/NotSearchedLink.h"
#include "ui/shell/Pictures.h"

namespace gleaner {
namespace {

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

QLabel* AutoSizeLabel(QWidget* parent, const char* name, const QString& caption, int left,
                      int top, QWidget* buddy) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setBuddy(buddy);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width) {
  return Place(new QCheckBox(caption, parent), name, left, top, width, 17);
}

TBitBtn* PictureButton(QWidget* parent, const char* name, const QString& caption,
                       const QIcon& picture, int top, int margin) {
  auto* button = Place(new TBitBtn(parent), name, 680, top, 99, 49);
  button->setText(caption);
  button->setIcon(picture);
  button->setIconSize({kButtonPictureSize, kButtonPictureSize});
  button->SetMargin(margin);
  button->SetSpacing(10);
  button->setAutoDefault(false);
  return button;
}

QFrame* LoweredPanel(QFrame* panel) {
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  return panel;
}

}  // namespace

void TfrmMain::BuildLists() {
  lstFiles1 = Place(new TListView(Client), "lstFiles1", 0, 0, 914, 193);
  lstFiles1->SetColumns({QStringLiteral("File Name"), QStringLiteral("Directory"),
                              QStringLiteral("Matches"), QStringLiteral("Type"),
                              QStringLiteral("Size"), QStringLiteral("Date/Time")});
  const int widths[] = {250, 307, 70, 50, 81, 130};
  for (int column = 0; column < 6; ++column) lstFiles1->setColumnWidth(column, widths[column]);
  // A row's extracted-copy path and write time are cells beyond the columns:
  // held and moved with the row, never shown, never read out as cells.
  // A file read in an encoding other than UTF-8 names it in its row's hint.
  lstFiles1->Rows()->SetHintCell(kEncodingCell);
  lstFiles1->SetColumnAlignment(2, Qt::AlignRight);
  lstFiles1->SetColumnAlignment(3, Qt::AlignHCenter);
  lstFiles1->SetColumnAlignment(4, Qt::AlignRight);
  // Rows of one tree share the start of their folder; the end tells them apart.
  lstFiles1->setTextElideMode(Qt::ElideMiddle);
  lstFiles1->setEnabled(false);
  lstFiles1->setContextMenuPolicy(Qt::CustomContextMenu);
  lstFiles1->setToolTip(QStringLiteral(
      "Click the right mouse button\nfor a menu of file options.\n\nClick on a column header "
      "to\nsort by that column (successive\nclicks will swtich between\nascending and "
      "descending)."));

  lblMatches = Place(new QLabel(QStringLiteral("Matches in:"), Client), "lblMatches", 8, 201, 67, 16);
  lblMatches->setVisible(false);

  lstLines1 = Place(new TListView(Client), "lstLines1", 0, 224, 914, 215);
  lstLines1->SetColumns({QString(), QString()});
  lstLines1->SetHeaderVisible(false);
  lstLines1->setColumnWidth(0, 60);
  // The text takes what the view leaves, whatever its width and scroll bar:
  // wider, a click on a line would scroll the numbers out of view.
  lstLines1->horizontalHeader()->setStretchLastSection(true);
  lstLines1->setFont(NamedFont(QStringLiteral("Fixedsys"), 13));
  lstLines1->setEnabled(false);
  BuildMatchMarks();
  lstLines1->setToolTip(QStringLiteral(
      "Double-click on any match  to view the\nfile with the viewer  positioned at that match."));
}

void TfrmMain::BuildBottomPanel() {
  pnlBottom = LoweredPanel(Place(new QFrame(Client), "pnlBottom", 0, 441, 915, 180));

  Dir1 = Place(new TDirectoryListBox(pnlBottom), "Dir1", 1, 5, 220, 148);
  Dir1->setToolTip(QStringLiteral(
      "Click the right mouse button \nfor a listing of files in the \ncurrently selected "
      "directory."));
  Drive1 = Place(new TDriveComboBox(pnlBottom), "Drive1", 1, 152, 220, 22);

  BuildSearchFields();
  BuildOptions();
  lblHyphenNote = AttachHyphenNote(pnlBottom, cboSearch, chkLiteral, [this] { LayOutClient(); });
  BuildButtons();
}

void TfrmMain::BuildSearchFields() {
  cboSearch = Place(new QComboBox(pnlBottom), "cboSearch", 230, 26, 206, 24);
  cboSearch->setEditable(true);
  cboSearch->setInsertPolicy(QComboBox::NoInsert);  // the search run keeps the history
  cboSearch->setItemDelegate(new FixedHeightDelegate(16, cboSearch));
  Label2 = AutoSizeLabel(pnlBottom, "Label2", QStringLiteral("S&earch for:"), 232, 5, cboSearch);

  txtFilespec = Place(new QLineEdit(QStringLiteral("*.*"), pnlBottom), "txtFilespec", 230, 87, 205, 24);
  // The names chosen in Files in Directory, or a retrieved search, may run
  // far past a line edit's usual 32,767 characters; cut there, the last
  // mask would be cut in two without a word.
  txtFilespec->setMaxLength(std::numeric_limits<int>::max());
  txtFilespec->setToolTip(QStringLiteral(
      "Multiple file specs may be entered\nby separating them with commas\n(i.e., \" *.txt , "
      "*.doc \")."));
  Label1 = AutoSizeLabel(pnlBottom, "Label1", QStringLiteral("Fi&les to search:"), 232, 67, txtFilespec);

  GroupBox1 = Place(new QGroupBox(QStringLiteral(" File Types "), pnlBottom), "GroupBox1", 230, 128, 204, 46);
  GroupBox1->setToolTip(QStringLiteral(
      "When searching entire directories,\nyou may exclude one file type to\nimprove search "
      "performance."));
  chkTextFiles = CheckBox(GroupBox1, "chkTextFiles", QStringLiteral("Te&xt"), 24, 20, 57);
  chkBinaryFiles = CheckBox(GroupBox1, "chkBinaryFiles", QStringLiteral("&Binary"), 112, 20, 57);
  chkTextFiles->setChecked(true);
  chkBinaryFiles->setChecked(true);

  cboRegExp = Place(new QComboBox(pnlBottom), "cboRegExp", 444, 26, 221, 24);
  cboRegExp->setEditable(false);
  for (const std::string& item : RegExpTokenItems()) cboRegExp->addItem(QString::fromStdString(item));
  cboRegExp->setCurrentIndex(-1);
  cboRegExp->setToolTip(QStringLiteral(
      "Click on a regular expression\nfrom this list to insert it into\nyour search string"));
  Label3 = AutoSizeLabel(pnlBottom, "Label3", QStringLiteral("Insert &Regular Expressions"), 448, 5, cboRegExp);
}

void TfrmMain::BuildOptions() {
  GroupBox6 = Place(new QGroupBox(QStringLiteral(" Options "), pnlBottom), "GroupBox6", 444, 53, 221, 122);
  chkInclSub = CheckBox(GroupBox6, "chkInclSub", QStringLiteral("&Include subdirectories"), 8, 18, 169);
  chkSearchListed = CheckBox(GroupBox6, "chkSearchListed", QStringLiteral("Search listed files &only"), 8, 35, 169);
  chkSearchListed->setEnabled(false);
  chkSearchListed->setToolTip(QStringLiteral(
      "Search only in the list of files\nreturned by the previous search\n(ignores the entered "
      "file spec)"));
  chkSearchZip = CheckBox(GroupBox6, "chkSearchZip", QStringLiteral("Search &Zip files"), 8, 52, 169);
  chkCase = CheckBox(GroupBox6, "chkCase", QStringLiteral("&Case-sensitive search"), 8, 69, 201);
  chkWord = CheckBox(GroupBox6, "chkWord", QStringLiteral("Match &whole words only"), 8, 86, 201);
  chkWord->setToolTip(QStringLiteral(
      "Include only matches where the search \nstring is a word by itself (does not work\nwhen "
      "combined with any regular expressions)"));
  chkLiteral = CheckBox(GroupBox6, "chkLiteral", QStringLiteral("&Literal (no regular expressions)"), 8, 103, 201);
  chkLiteral->setToolTip(QStringLiteral("Treat all regular expression\ncharacters as normal text"));
}

void TfrmMain::BuildButtons() {
  cmdSearch = PictureButton(pnlBottom, "cmdSearch", QStringLiteral("&Search"), SearchPicture(), 27, 4);
  cmdPrint = PictureButton(pnlBottom, "cmdPrint", QStringLiteral("&Print"), PrintPicture(), 96, 4);
  cmdPrint->setEnabled(false);
  // In the buttons' column, in the room under Print: beside Search it took
  // the panel past the compact layout's width. Its caption alone, without a
  // picture, needs no more than that room.
  cmdReplace = Place(new TBitBtn(pnlBottom), "cmdReplace", 680, 151, 99, 24);
  cmdReplace->setText(QStringLiteral("Repl&ace"));
  cmdReplace->setAutoDefault(false);
  cmdReplace->setToolTip(QStringLiteral("Replace what the search found, after a preview of every change"));
  // Its word beside the red dot: a colour alone does not say what it does.
  cmdStop = PictureButton(pnlBottom, "cmdStop", QStringLiteral("S&top"), StopPicture(), 160, -1);
  cmdStop->setVisible(false);
}

void TfrmMain::BuildStatusAndScratch() {
  pnlStatus = Place(new QLabel(Client), "pnlStatus", 0, 622, 915, 30);
  LoweredPanel(pnlStatus);
  pnlStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  pnlStatus->setTextFormat(Qt::PlainText);
  cmdNotSearched = new NotSearchedLink(pnlStatus);
  connect(cmdNotSearched, &QPushButton::clicked, this, &TfrmMain::FilesNotSearched1Click);

  // Never shown, so outside the window: a screen reader walking it would
  // find two invisible tables. No header; the columns only give the copied
  // rows room. The window deletes them.
  lstFiles2 = new TListView;
  lstFiles2->setObjectName(QStringLiteral("lstFiles2"));
  lstLines2 = new TListView;
  lstLines2->setObjectName(QStringLiteral("lstLines2"));
  lstFiles2->SetColumns(QStringList(kEncodingCell + 1, QString()));
  lstLines2->SetColumns({QString(), QString()});
  for (TListView* scratch : {lstFiles2, lstLines2}) {
    scratch->SetHeaderVisible(false);
    scratch->setVisible(false);
  }
}

void TfrmMain::NameControls() {
  // Controls without a caption of their own, or whose caption says too
  // little; a field with a label takes the label's text through its buddy,
  // and buttons and boxes speak their captions.
  lstFiles1->setAccessibleName(QStringLiteral("Files found"));
  lstLines1->setAccessibleName(QStringLiteral("Matching lines"));
  lstLines1->SetColumnSpokenNames({QStringLiteral("Line"), QStringLiteral("Text")});
  Dir1->setAccessibleName(QStringLiteral("Directories"));
  Drive1->setAccessibleName(QStringLiteral("Drive"));
  // The text field inside the search box is a control of its own to a reader.
  // The box as a whole too: it would speak as its current text.
  NameComboByLabel(cboSearch, QStringLiteral("Search for:"));
  cboSearch->lineEdit()->setAccessibleName(QStringLiteral("Search for:"));
  cmdStop->setAccessibleName(QStringLiteral("Stop"));
  pnlBottom->setAccessibleName(QStringLiteral("Search"));
  MarkAsStatusPanel(pnlStatus, QStringLiteral("Status"));
  menuBar()->setAccessibleName(QStringLiteral("Main menu"));
  mnuFilesPopup->setAccessibleName(QStringLiteral("File options"));
  ExposePopupMenus();
  // The hint, shown or not, is what the control is for.
  for (QWidget* control : Client->findChildren<QWidget*>()) {
    if (!control->toolTip().isEmpty()) control->setAccessibleDescription(control->toolTip());
  }
}

}  // namespace gleaner
