// The main window as designed: every control at its place with its text,
// hint and starting state; the list columns; the menus and their shortcuts.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include "platform/widgets/BitButton.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/ListView.h"
#include "ui/control_text.h"
#include "ui/ui_fixture.h"

namespace gleaner::testing {
namespace {

// One expected control: it is found by its object name, and its geometry is relative to the parent
// named beside it. The hidden flag is the control's own, not whether it can be seen on the screen.
struct ControlRow {
  const char* name;
  const char* parent;
  QRect geometry;  // width and height 0: the control sizes itself to its text
  const char* text;
  bool enabled;
  bool hidden;
  const char* hint;
};

// Texts and hints are compared character for character, spaces and line breaks included, so a
// change here has to go with the same change in the window. The rectangles stack down the client
// area: the file list ends at 193, the match list runs from 224 to 439, the bottom panel from 441
// to 621, and the status line starts at 622. The tree (5 + 148 = 153) and the drive box (from 152)
// share one pixel row.
const ControlRow kControls[] = {
    {"lstFiles1", "Client", {0, 0, 914, 193}, "", false, false,
     "Click the right mouse button\nfor a menu of file options.\n\nClick on a column header to\n"
     "sort by that column (successive\nclicks will swtich between\nascending and descending)."},
    {"lblMatches", "Client", {8, 201, 67, 16}, "Matches in:", true, true, ""},
    {"lstLines1", "Client", {0, 224, 914, 215}, "", false, false,
     "Double-click on any match  to view the\nfile with the viewer  positioned at that match."},
    {"pnlBottom", "Client", {0, 441, 915, 180}, "", true, false, ""},
    {"Dir1", "pnlBottom", {1, 5, 220, 148}, "", true, false,
     "Click the right mouse button \nfor a listing of files in the \ncurrently selected directory."},
    {"Drive1", "pnlBottom", {1, 152, 220, 22}, "/", true, false, ""},
    {"Label2", "pnlBottom", {232, 5, 0, 0}, "S&earch for:", true, false, ""},
    {"cboSearch", "pnlBottom", {230, 26, 206, 24}, "", true, false, ""},
    {"Label1", "pnlBottom", {232, 67, 0, 0}, "Fi&les to search:", true, false, ""},
    {"txtFilespec", "pnlBottom", {230, 87, 205, 24}, "*.*", true, false,
     "Multiple file specs may be entered\nby separating them with commas\n(i.e., \" *.txt , *.doc \")."},
    {"GroupBox1", "pnlBottom", {230, 128, 204, 46}, " File Types ", true, false,
     "When searching entire directories,\nyou may exclude one file type to\nimprove search performance."},
    {"chkTextFiles", "GroupBox1", {24, 20, 57, 17}, "Te&xt", true, false, ""},
    {"chkBinaryFiles", "GroupBox1", {112, 20, 57, 17}, "&Binary", true, false, ""},
    {"Label3", "pnlBottom", {448, 5, 0, 0}, "Insert &Regular Expressions", true, false, ""},
    {"cboRegExp", "pnlBottom", {444, 26, 221, 24}, "", true, false,
     "Click on a regular expression\nfrom this list to insert it into\nyour search string"},
    {"GroupBox6", "pnlBottom", {444, 53, 221, 122}, " Options ", true, false, ""},
    {"chkInclSub", "GroupBox6", {8, 18, 169, 17}, "&Include subdirectories", true, false, ""},
    {"chkSearchListed", "GroupBox6", {8, 35, 169, 17}, "Search listed files &only", false, false,
     "Search only in the list of files\nreturned by the previous search\n(ignores the entered file spec)"},
    {"chkSearchZip", "GroupBox6", {8, 52, 169, 17}, "Search &Zip files", true, false, ""},
    {"chkCase", "GroupBox6", {8, 69, 201, 17}, "&Case-sensitive search", true, false, ""},
    {"chkWord", "GroupBox6", {8, 86, 201, 17}, "Match &whole words only", true, false,
     "Include only matches where the search \nstring is a word by itself (does not work\nwhen "
     "combined with any regular expressions)"},
    {"chkLiteral", "GroupBox6", {8, 103, 201, 17}, "&Literal (no regular expressions)", true, false,
     "Treat all regular expression\ncharacters as normal text"},
    {"cmdSearch", "pnlBottom", {680, 27, 99, 49}, "&Search", true, false, ""},
    {"cmdPrint", "pnlBottom", {680, 96, 99, 49}, "&Print", false, false, ""},
    {"cmdStop", "pnlBottom", {680, 160, 99, 49}, "S&top", true, true, ""},
    {"pnlStatus", "Client", {0, 622, 915, 30}, "", true, false, ""},
};

// The window is never shown here, so the geometry has to be in place as soon as MakeMainWindow
// returns, without waiting for a show or resize event.
TEST(MainWindowDesign, EveryControlStandsWhereTheDesignPutsIt) {
  auto frmMain = MakeMainWindow();
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    // The search goes through all levels below the window, so a control inside a group box is
    // found by name alone; the parent is checked separately. The assertion after it ends the whole
    // test, not just this row, because the lines below use the pointer.
    auto* control = frmMain->findChild<QWidget*>(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), row.parent);
    QRect design = row.geometry;
    // Where the font needs more than the design's width, a box takes it.
    if (qobject_cast<QCheckBox*>(control) != nullptr) {
      // The wider of the two counts: a box designed 57 wide whose text needs 64 is expected at 64,
      // while one that needs 50 stays at 57. Position and height remain the design's.
      design.setWidth(std::max(design.width(), control->sizeHint().width()));
    }
    // Rows with no width are the labels that size themselves. Their extent depends on the font at
    // hand, so just the top left corner is compared.
    if (design.width() == 0) {
      EXPECT_EQ(control->pos(), design.topLeft());
    } else {
      EXPECT_EQ(control->geometry(), design);
    }
    EXPECT_EQ(TextOf(control), QString::fromUtf8(row.text));
    EXPECT_EQ(control->isEnabled(), row.enabled);
    // isVisible would be false for every control of a window not yet shown; isHidden tells the
    // ones hidden on their own account from those merely waiting for the window.
    EXPECT_EQ(control->isHidden(), row.hidden);
    EXPECT_EQ(control->toolTip(), QString::fromUtf8(row.hint));
  }
}

TEST(MainWindowDesign, WindowStartsAtTheTopLeftWithTheDesignClientAreaAndTheCompactSizeAsItsLeast) {
  auto frmMain = MakeMainWindow();
  EXPECT_EQ(frmMain->windowTitle(), "Gleaner");
  EXPECT_EQ(frmMain->Client->size(), QSize(914, 651));
  // The compact layout's 800 x 575, less the menu (no frame before it is
  // shown), or as wide as the bottom panel's controls reach.
  const int menu = frmMain->size().height() - 651;
  // The menu's height comes off because the least height is set for the whole window. With a menu
  // of 22 pixels, for example, the client may shrink to 553, and the window's own hint below is
  // still 575.
  EXPECT_EQ(frmMain->Client->minimumHeight(), 575 - menu);
  EXPECT_GE(frmMain->Client->minimumWidth(), 800);
  EXPECT_LT(frmMain->Client->minimumWidth(), 914);
  // right() is the last pixel column inside a control, so a control may reach one pixel past the
  // least width and still pass: x 680 and width 121 give right() 800.
  for (const QWidget* control : frmMain->pnlBottom->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    EXPECT_LE(control->geometry().right(), frmMain->Client->minimumWidth());
  }
  EXPECT_EQ(frmMain->minimumSizeHint().height(), 575);
  EXPECT_EQ(frmMain->pos(), QPoint(0, 0));
  // The size is set in pixels, not points, so the text keeps its proportion to a layout that is
  // given in pixels too.
  EXPECT_EQ(frmMain->font().pixelSize(), 13);
  // This is the family asked for, not the one the system found, so the check holds on a machine
  // without that font.
  EXPECT_EQ(frmMain->font().families().value(0), "MS Sans Serif");
  EXPECT_TRUE(frmMain->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(MainWindowDesign, StartingTicksAndListsAreAsDesigned) {
  auto frmMain = MakeMainWindow();
  EXPECT_TRUE(frmMain->chkTextFiles->isChecked());
  EXPECT_TRUE(frmMain->chkBinaryFiles->isChecked());
  for (QCheckBox* box : {frmMain->chkInclSub, frmMain->chkSearchListed, frmMain->chkSearchZip,
                         frmMain->chkCase, frmMain->chkWord, frmMain->chkLiteral}) {
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  }
  EXPECT_TRUE(frmMain->cboSearch->isEditable());
  EXPECT_FALSE(frmMain->cboRegExp->isEditable());
  EXPECT_EQ(frmMain->cboRegExp->count(), 13);
  // Nothing is selected at first. The keyboard relies on this: the first Down then lands on the
  // first token instead of skipping it.
  EXPECT_EQ(frmMain->cboRegExp->currentIndex(), -1);
  EXPECT_EQ(frmMain->Dir1->Directory(), QDir::homePath().toStdString());  // where a user's files are
  EXPECT_EQ(frmMain->cmdSearch->Margin(), 4);
  EXPECT_EQ(frmMain->cmdPrint->Margin(), 4);
  EXPECT_EQ(frmMain->cmdStop->Margin(), -1);
  for (TBitBtn* button : {frmMain->cmdSearch, frmMain->cmdPrint, frmMain->cmdStop}) {
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(button->Spacing(), 10);
  }
}

TEST(MainWindowDesign, FileListHasSixColumns) {
  auto frmMain = MakeMainWindow();
  TListView* list = frmMain->lstFiles1;
  struct Column { const char* caption; int width; Qt::Alignment alignment; };
  // The widths add up to 888, which fits within the list's 914 pixels.
  const Column columns[] = {{"File Name", 250, Qt::AlignLeft}, {"Directory", 307, Qt::AlignLeft},
                            {"Matches", 70, Qt::AlignRight},   {"Type", 50, Qt::AlignHCenter},
                            {"Size", 81, Qt::AlignRight},      {"Date/Time", 130, Qt::AlignLeft}};
  // An assertion, since the loop indexes both the list and the array by the same six positions.
  ASSERT_EQ(list->ColumnCount(), 6);
  for (int index = 0; index < 6; ++index) {
    SCOPED_TRACE(columns[index].caption);
    EXPECT_EQ(list->ColumnCaption(index), columns[index].caption);
    EXPECT_EQ(list->columnWidth(index), columns[index].width);
    EXPECT_EQ(list->ColumnAlignment(index), columns[index].alignment);
    EXPECT_FALSE(list->isColumnHidden(index));
  }
  EXPECT_TRUE(list->HeaderVisible());
  EXPECT_TRUE(list->showGrid());
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  // With this policy the list does not open a menu itself but signals the request, leaving it to a
  // handler to show the popup.
  EXPECT_EQ(list->contextMenuPolicy(), Qt::CustomContextMenu);
  // A folder too long for its cell keeps its end, the part that differs.
  EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
}

TEST(MainWindowDesign, MatchListHasTwoHeaderlessColumnsInAFixedPitchFont) {
  auto frmMain = MakeMainWindow();
  TListView* list = frmMain->lstLines1;
  EXPECT_EQ(list->ColumnCount(), 2);
  EXPECT_FALSE(list->HeaderVisible());
  EXPECT_EQ(list->columnWidth(0), 60);
  // The text takes the rest of the view.
  EXPECT_TRUE(list->horizontalHeader()->stretchLastSection());
  EXPECT_EQ(list->font().families().value(0), "Fixedsys");
  EXPECT_EQ(list->font().pixelSize(), 13);
  // The hint matters where Fixedsys is not installed: it steers Qt to another fixed-pitch font, so
  // that characters in the match lines still align.
  EXPECT_EQ(list->font().styleHint(), QFont::TypeWriter);
}

TEST(MainWindowDesign, MenusCarryTheirCaptionsAndShortcuts) {
  auto frmMain = MakeMainWindow();
  struct Item { const char* name; const char* caption; QKeySequence shortcut; };
  // An empty key sequence states that the command has no shortcut, and the comparison below fails
  // if it gains one. QKeySequence::Copy stands for the platform's own copy key; both Copy commands
  // carry it.
  const Item items[] = {
      {"RetrieveSearch1", "&Retrieve Search", QKeySequence(Qt::CTRL | Qt::Key_R)},
      {"SaveSearch1", "&Save Search", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"Refresh1", "Re&fresh", QKeySequence(Qt::Key_F5)},
      {"GoToFolder1", "&Go to Folder...", QKeySequence(Qt::CTRL | Qt::Key_L)},
      {"Preferences1", "&Preferences", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {"ExportResults1", "&Export Results...", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {"Replace1", "Rep&lace...", QKeySequence(Qt::CTRL | Qt::Key_H)},
      {"UndoReplace1", "&Undo Replace", QKeySequence()},
      {"FilesNotSearched1", "Files &Not Searched...", QKeySequence()},
      {"Exit1", "E&xit", QKeySequence()},
      {"Contents1", "&Contents", QKeySequence(Qt::Key_F1)},
      {"About1", "&About", QKeySequence()},
      {"View1", "&View", QKeySequence()},
      {"Open1", "&Open", QKeySequence()},
      {"Edit1", "&Edit", QKeySequence()},
      {"CopyFiles1", "&Copy", QKeySequence(QKeySequence::Copy)},
      {"EditAtLine1", "Edit at &this line", QKeySequence()},
      {"CopyLines1", "&Copy", QKeySequence(QKeySequence::Copy)},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.name);
    auto* action = frmMain->findChild<QAction*>(item.name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), item.caption);
    EXPECT_EQ(action->shortcut(), item.shortcut);
  }
  const QList<QAction*> fileItems = frmMain->File1->actions();
  // actions() counts separators as well as commands, so adding either to the menu changes this
  // number. Asserting the size first keeps front() and back() off an empty list.
  ASSERT_EQ(fileItems.size(), 10);
  EXPECT_EQ(fileItems.front()->objectName(), "RetrieveSearch1");
  EXPECT_EQ(fileItems.back()->objectName(), "Exit1");
  const QList<QAction*> helpItems = frmMain->Help1->actions();
  ASSERT_EQ(helpItems.size(), 3);
  EXPECT_EQ(helpItems[0]->objectName(), "Contents1");
  EXPECT_TRUE(helpItems[1]->isSeparator());
  EXPECT_EQ(helpItems[2]->objectName(), "About1");
  const QList<QAction*> menus = frmMain->menuBar()->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), "&File");
  EXPECT_EQ(menus[1]->text(), "&Help");
  EXPECT_EQ(frmMain->mnuFilesPopup->actions().size(), 5);
  EXPECT_EQ(frmMain->mnuLinesPopup->actions().size(), 2);

  // No two of the window's commands share a shortcut (each list's Copy has
  // the key only while that list has the focus).
  QStringList shortcuts;
  for (const QAction* action : frmMain->findChildren<QAction*>()) {
    // Actions without a key are left out too, or their empty texts would count as duplicates of
    // one another.
    if (!action->shortcut().isEmpty() && action->shortcutContext() != Qt::WidgetShortcut) {
      shortcuts << action->shortcut().toString();
    }
  }
  // A set drops repeats, so the sizes differ as soon as two commands share a key: three shortcuts
  // with Ctrl+S twice make a list of 3 and a set of 2. The message then prints the whole list to
  // show which one.
  EXPECT_EQ(shortcuts.size(), QSet<QString>(shortcuts.begin(), shortcuts.end()).size()) << shortcuts.join(' ').toStdString();
}

}  // namespace
}  // namespace gleaner::testing
