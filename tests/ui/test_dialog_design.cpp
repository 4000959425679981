// The Preferences and Retrieve Search dialogs as designed: every control at
// its place with its text, the dialogs' size, place and keys, and the main
// window's commands that open them.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/widgets/FilenameEdit.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/SpinEdit.h"
#include "prefs_fixture.h"
#include "ui/control_text.h"
#include "ui/prefs/Prefer.h"
#include "ui/searches/Searches.h"

namespace gleaner::testing {
namespace {

// Holds two dialogs to tables of expected controls, then checks what a table cannot hold: window
// size and place, keys, tab captions, list columns and the menu commands that open them. Each
// dialog test makes the main window first, builds the dialog on it, shows it, and only then
// measures, since the checks read the laid-out widgets. CheckControls walks a table row by row and
// finds each control by object name. The Preferences test first adjusts a copy of its table for
// the extra width the tab bar needs, while the Retrieve Search table is used as it stands.
struct ControlRow {
  const char* name;
  const char* parent;
  QRect geometry;  // width and height 0: the control sizes itself to its text
  const char* text;
  bool enabled;
  const char* buddy;  // the field a label's shortcut letter focuses, or null
};

// Shown on a store that names the editor "ed" and nothing else.
const ControlRow kPreferences[] = {
    {"PageControl1", "frmPreferences", {0, 0, 401, 257}, "", true, nullptr},
    {"cmdOK", "frmPreferences", {116, 272, 73, 33}, "&OK", true, nullptr},
    {"cmdCancel", "frmPreferences", {212, 272, 73, 33}, "&Cancel", true, nullptr},
    {"Label1", "TabSheet1", {8, 16, 0, 0}, "&Maximum length of matched text", true,
     "txtMaxMatchLen"},
    {"txtMaxMatchLen", "TabSheet1", {240, 8, 73, 25}, "300", true, nullptr},
    {"Label2", "TabSheet1", {325, 16, 0, 0}, "(50 - 2000)", true, nullptr},
    {"Label3", "TabSheet1", {8, 48, 0, 0}, "Ma&ximum  matches displayed per file", true,
     "txtMaxMatches"},
    {"txtMaxMatches", "TabSheet1", {240, 40, 73, 25}, "500", true, nullptr},
    {"Label4", "TabSheet1", {332, 48, 0, 0}, "(1 - 5000)", true, nullptr},
    {"chkShowHint", "TabSheet1", {7, 80, 137, 17}, "&Show tool tip hints", true, nullptr},
    {"Label5", "TabSheet1", {8, 115, 0, 0}, "&Default file editor", true, "txtEditor"},
    {"txtEditor", "TabSheet1", {120, 112, 265, 25}, "ed", true, nullptr},
    {"Bevel1", "TabSheet1", {4, 147, 385, 2}, "", true, nullptr},
    {"Label6", "TabSheet1", {8, 155, 0, 0}, "File viewer colors", true, nullptr},
    {"cmdTextColor", "TabSheet1", {8, 185, 73, 32}, "&Text", true, nullptr},
    {"cmdHighColor", "TabSheet1", {96, 185, 73, 32}, "&Highlight", true, nullptr},
    {"edtSample", "TabSheet1", {200, 176, 153, 41}, "Current Text Color\nCurrent Highlight Color",
     false, nullptr},
    {"Label7", "TabSheet2", {8, 10, 0, 0}, "Match window display ", true, nullptr},
    {"lblMatchFont", "TabSheet2", {24, 32, 260, 40}, "Fixedsys, 11 points", true, nullptr},
    {"cmdMatchFont", "TabSheet2", {300, 32, 73, 33}, "Change", true, nullptr},
    {"Bevel2", "TabSheet2", {4, 78, 385, 2}, "", true, nullptr},
    {"Label8", "TabSheet2", {8, 86, 0, 0}, "File Viewer", true, nullptr},
    {"lblViewerFont", "TabSheet2", {24, 108, 260, 40}, "Fixedsys, 11 points", true, nullptr},
    {"cmdViewerFont", "TabSheet2", {300, 108, 73, 33}, "Change", true, nullptr},
    {"Bevel3", "TabSheet2", {4, 154, 385, 2}, "", true, nullptr},
    {"Label9", "TabSheet2", {8, 162, 0, 0}, "Printing", true, nullptr},
    {"lblPrintFont", "TabSheet2", {24, 184, 260, 40}, "Arial, 10 points", true, nullptr},
    {"cmdPrintFont", "TabSheet2", {300, 184, 73, 33}, "Change", true, nullptr},
    {"lblNestedArchives", "TabSheet5", {8, 16, 0, 0}, "&Levels of archives inside archives", true,
     "txtNestedArchives"},
    {"txtNestedArchives", "TabSheet5", {240, 8, 73, 25}, "0", true, nullptr},
    {"lblNestedRange", "TabSheet5", {332, 16, 0, 0}, "(0 - 5)", true, nullptr},
    {"chkSearchDocuments", "TabSheet5", {8, 48, 0, 0}, "Search the text of &documents\n(PDF, Office, OpenDocument, EPUB)",
     true, nullptr},
};

// Expected where the test has written no store of its own: the list and Retrieve start disabled,
// and only Cancel can be used.
const ControlRow kSearches[] = {
    {"lstSearches", "frmSearches", {0, 0, 785, 193}, "", false, nullptr},
    {"cmdRetrieve", "frmSearches", {281, 208, 97, 40}, "&Retrieve", false, nullptr},
    {"cmdCancel", "frmSearches", {401, 208, 97, 40}, "&Cancel", true, nullptr},
};

// Checks the rows from begin up to, but not including, end. The search by name goes through all
// descendants, so the parent is compared separately to prove that the control sits on the right
// page.
void CheckControls(const QWidget& dialog, const ControlRow* begin, const ControlRow* end) {
  for (const ControlRow* row = begin; row != end; ++row) {
    SCOPED_TRACE(row->name);
    auto* control = dialog.findChild<QWidget*>(row->name);
    // A missing control ends this function at once, leaving later rows unchecked, but the calling
    // test goes on with its own checks.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), row->parent);
    // A zero width means only the top left corner is compared: Label1 must stand at (8, 16)
    // whatever its size, while txtMaxMatchLen must match all four numbers of {240, 8, 73, 25}.
    if (row->geometry.width() == 0) {
      EXPECT_EQ(control->pos(), row->geometry.topLeft());
    } else {
      EXPECT_EQ(control->geometry(), row->geometry);
    }
    // The expected text is UTF-8 and keeps its ampersands, so a changed shortcut letter fails here
    // as well as a changed word.
    EXPECT_EQ(TextOf(control), QString::fromUtf8(row->text));
    EXPECT_EQ(control->isEnabled(), row->enabled);
    if (auto* label = qobject_cast<QLabel*>(control)) {
      const QWidget* buddy = label->buddy();
      // Both sides turn a null into an empty string, so a label whose row names no buddy must
      // really have none. For controls that are not labels the column is not looked at.
      EXPECT_EQ(buddy != nullptr ? buddy->objectName().toStdString() : std::string(),
                row->buddy != nullptr ? row->buddy : "");
    }
    EXPECT_FALSE(control->accessibleName().isEmpty());
    // A control that can take the focus needs a description besides its name; labels are exempt
    // whatever their focus policy.
    if (control->focusPolicy() != Qt::NoFocus && qobject_cast<QLabel*>(control) == nullptr) {
      EXPECT_FALSE(control->accessibleDescription().isEmpty());
    }
  }
}

// The leftmost column of WIDGET's picture that holds text-dark ink, in its
// parent's coordinates; -1 when nothing dark is painted.
int FirstInkColumn(QWidget* widget) {
  // The picture can have more pixels than the widget has units on a scaled screen, so the column
  // found is scaled back: in a 137 wide widget with a 274 pixel picture, pixel 20 gives 10.
  // Columns are scanned from the left, so the first dark pixel settles the answer. An empty
  // picture skips the loop and its division.
  const QImage picture = widget->grab().toImage();
  for (int x = 0; x < picture.width(); ++x) {
    for (int y = 0; y < picture.height(); ++y) {
      if (qGray(picture.pixel(x, y)) < 96) return widget->x() + x * widget->width() / picture.width();
    }
  }
  return -1;
}

using DialogDesign = DialogTest;

TEST_F(DialogDesign, PreferencesControlsStandWhereTheDesignPutsThem) {
  // Written before the window and the dialog are made, so that the txtEditor row can expect "ed".
  config.WriteStore(kStoreHead + "\"Editor\"=\"ed\"\n");
  MakeWindow();
  TfrmPreferences dialog(*frm);
  ShowActive(&dialog);
  // The design's width holds its pages' tabs; the pages other features add
  // widen it by what their captions need, the buttons staying in the middle.
  const int widened = dialog.width() - 401;
  // The tab bar's wanted width plus one pixel is set against the design's 401, and the dialog
  // never gets narrower than that. A bar wanting 450 gives 50 extra, one wanting 380 gives 0.
  EXPECT_EQ(widened, std::max(0, dialog.PageControl1->tabBar()->sizeHint().width() + 1 - 401));
  // A copy, because the table is constant and three rows must move. They are picked by index, so
  // PageControl1, cmdOK and cmdCancel must stay the table's first three rows.
  std::vector<ControlRow> rows(std::begin(kPreferences), std::end(kPreferences));
  rows[0].geometry.setWidth(rows[0].geometry.width() + widened);
  // Half the extra width keeps the pair centred: with 50 extra, cmdOK moves from 116 to 141. An
  // odd amount rounds down.
  for (ControlRow* button : {&rows[1], &rows[2]}) button->geometry.translate(widened / 2, 0);
  CheckControls(dialog, rows.data(), rows.data() + rows.size());

  EXPECT_EQ(dialog.windowTitle(), "Preferences");
  EXPECT_EQ(dialog.size(), QSize(401 + widened, 315));
  // Equal limits mean the user cannot resize the dialog.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  // Qt reports -1 here for a font sized in points, so this also proves that the size was set in
  // pixels.
  EXPECT_EQ(dialog.font().pixelSize(), 13);
  // This is the family asked for, not the one the system substitutes, so the check does not need
  // the font installed.
  EXPECT_EQ(dialog.font().families().value(0), "MS Sans Serif");
  EXPECT_EQ(dialog.parentWidget(), frm.get());
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  const QScreen* screen = dialog.screen();
  // The frame is centred, not just the client area; one pixel is allowed for rounding when halving
  // odd sizes.
  EXPECT_LE(std::abs(dialog.frameGeometry().center().x() - screen->geometry().center().x()), 1);
  EXPECT_LE(std::abs(dialog.frameGeometry().center().y() - screen->geometry().center().y()), 1);

  QTabBar* tabs = dialog.PageControl1->tabBar();
  ASSERT_EQ(tabs->count(), 7);
  EXPECT_EQ(tabs->tabText(0), "General");
  EXPECT_EQ(tabs->tabText(1), "Fonts");
  EXPECT_EQ(tabs->tabText(2), "Session");  // the one box that remembers a session
  EXPECT_EQ(tabs->tabText(3), "Text");
  EXPECT_EQ(tabs->tabText(4), "Archives");
  EXPECT_EQ(tabs->tabText(5), "Index");  // the indexed folders (ui/index)
  EXPECT_EQ(tabs->tabText(6), "Skip");
  EXPECT_EQ(dialog.PageControl1->currentIndex(), 0);
  // The design's 100-pixel tabs give way to whole captions once the pages
  // added since need the room (EveryPreferencesTabShowsItsWholeCaption...).
  // The check box's text stands to the left of its box.
  EXPECT_EQ(dialog.chkShowHint->layoutDirection(), Qt::RightToLeft);
  // ... and starts where the labels above and below it start.
  const int labelInk = FirstInkColumn(dialog.Label5);
  // Without this, two controls painted with no dark ink would both give -1 and pass as aligned.
  ASSERT_GE(labelInk, 0);
  // The two columns can be compared because both controls have TabSheet1 as parent.
  EXPECT_LE(std::abs(FirstInkColumn(dialog.chkShowHint) - labelInk), 2);
  EXPECT_EQ(dialog.txtMaxMatchLen->MinValue(), 1);
  EXPECT_EQ(dialog.txtMaxMatchLen->MaxValue(), 2000);
  EXPECT_EQ(dialog.txtMaxMatches->MinValue(), 1);
  EXPECT_EQ(dialog.txtMaxMatches->MaxValue(), 5000);
  EXPECT_EQ(dialog.txtEditor->DialogTitle(), "Choose an Editor");

  // Neither button is the default or the cancel one: Enter and Esc do nothing.
  for (QPushButton* button : {dialog.cmdOK, dialog.cmdCancel}) {
    EXPECT_FALSE(button->isDefault());
    // Qt makes push buttons in a dialog auto-default unless told otherwise, and such a button
    // would answer Enter, so both flags must be off.
    EXPECT_FALSE(button->autoDefault());
  }
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    // Each key goes to a field and to the dialog itself, as a field may keep a key that the dialog
    // would act on.
    QTest::keyClick(dialog.txtMaxMatches, key);
    QTest::keyClick(&dialog, key);
    EXPECT_TRUE(dialog.isVisible()) << key;
  }
  // Still nothing stored under this name, so none of the keys led to the setting being saved.
  EXPECT_EQ(StoredValue("MaxMatchLen"), std::nullopt);
}

TEST_F(DialogDesign, EveryPreferencesTabShowsItsWholeCaptionWithThePagesOfOtherFeatures) {
  MakeWindow();
  // Each pass builds its own dialog, once with its own pages and once with two more, so the width
  // must follow the captions and not a fixed number of tabs.
  for (const int pagesAdded : {0, 2}) {
    SCOPED_TRACE(pagesAdded);
    TfrmPreferences dialog(*frm);
    // Pages other features add, as they would before the dialog is shown.
    const QStringList more = {QStringLiteral("Indexed folders"), QStringLiteral("Ignored names")};
    // The tab widget takes ownership of each new page, which goes with the dialog at the end of
    // the pass.
    for (int page = 0; page < pagesAdded; ++page) dialog.PageControl1->addTab(new QWidget, more[page]);
    ShowActive(&dialog);
    QTabBar* tabs = dialog.PageControl1->tabBar();
    const QFontMetrics metrics(tabs->font());
    for (int tab = 0; tab < tabs->count(); ++tab) {
      SCOPED_TRACE(tabs->tabText(tab).toStdString());
      const QRect rect = tabs->tabRect(tab);
      // Measured with the tab bar's own font and without the ampersand that marks a shortcut; the
      // tab must leave at least 8 pixels beyond the text.
      EXPECT_GE(rect.width(), metrics.size(Qt::TextShowMnemonic, tabs->tabText(tab)).width() + 8);
      EXPECT_TRUE(tabs->rect().contains(rect)) << rect.x() << "+" << rect.width() << " in " << tabs->width();
      // The bar itself could reach past the dialog's edge, so the tab's right end is also checked
      // in the dialog's coordinates.
      EXPECT_TRUE(dialog.rect().contains(tabs->mapTo(&dialog, rect.topRight())));
    }
    // The buttons stay under the pages, side by side, in the middle.
    EXPECT_LE(std::abs((dialog.cmdOK->geometry().left() + dialog.cmdCancel->geometry().right()) / 2 -
                       dialog.width() / 2), 8);
  }
}

TEST_F(DialogDesign, RetrieveSearchControlsStandWhereTheDesignPutsThem) {
  MakeWindow();
  TfrmSearches dialog(*frm);
  ShowActive(&dialog);
  CheckControls(dialog, std::begin(kSearches), std::end(kSearches));

  EXPECT_EQ(dialog.windowTitle(), "Retrieve Search");
  EXPECT_EQ(dialog.size(), QSize(787, 256));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.pos(), QPoint(40, 94));
  EXPECT_EQ(dialog.font().pixelSize(), 13);
  EXPECT_EQ(dialog.parentWidget(), frm.get());
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);

  TListView* list = dialog.lstSearches;
  // The four widths add up to 760, which fits within the list's 785.
  const struct {
    const char* caption;
    int width;
    bool hidden;
  } columns[] = {{"Directory", 270, false}, {"Files", 105, false}, {"Search Text", 185, false},
                 {"Options", 200, false}};
  // Stops the test on a wrong count, since the loop below reads exactly four columns.
  ASSERT_EQ(list->ColumnCount(), 4);
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(columns[n].caption);
    EXPECT_EQ(list->ColumnCaption(n), columns[n].caption);
    EXPECT_EQ(list->isColumnHidden(n), columns[n].hidden);
    // Qt gives a hidden column the width 0, so a width is compared only for a shown one.
    if (!columns[n].hidden) {
      EXPECT_EQ(list->columnWidth(n), columns[n].width);
    }
  }
  EXPECT_TRUE(list->horizontalHeader()->isVisible());
  EXPECT_TRUE(list->showGrid());
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
}

TEST_F(DialogDesign, TheFileMenuOpensEachDialogModallyOverTheMainWindow) {
  MakeWindow();
  frm->show();
  struct Case {
    QAction* action;
    const char* dialog;
    QKeySequence keys;
  };
  const Case cases[] = {
      {frm->Preferences1, "frmPreferences", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {frm->RetrieveSearch1, "frmSearches", QKeySequence(Qt::CTRL | Qt::Key_R)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    EXPECT_EQ(c.action->shortcut(), c.keys);
    EXPECT_TRUE(c.action->isEnabled());
    QString opened;
    QWidget* owner = nullptr;
    bool modal = false;
    // Triggering the action is expected to return only once the dialog has closed, so the checks
    // are queued beforehand and run in the dialog's own event loop. The lambda writes to this
    // pass's locals by reference and so must run before the pass ends.
    QTimer::singleShot(0, [&] {
      for (QDialog* shown : frm->findChildren<QDialog*>()) {
        if (!shown->isVisible()) continue;
        opened = shown->objectName();
        owner = shown->parentWidget();
        // Noted before the dialog is closed, because afterwards it is no longer the active modal
        // window.
        modal = QApplication::activeModalWidget() == shown;
        // Closing the dialog lets trigger() return; without it the test would wait forever.
        shown->reject();
      }
    });
    c.action->trigger();
    // The name stays empty if no visible dialog was found, which fails here.
    EXPECT_EQ(opened, c.dialog);
    EXPECT_EQ(owner, frm.get());
    EXPECT_TRUE(modal);
    // Made for this use and gone once closed.
    EXPECT_EQ(frm->findChild<QDialog*>(c.dialog), nullptr);
  }
}

}  // namespace
}  // namespace gleaner::testing
