// The directory file listing: the right button on the folder list opens it
// modally; it lists the folder's files, shows the folder on one or two
// lines, sits beside the file specification field, and Select adds the
// chosen names there so that the next search finds exactly those files.
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/widgets/FileListBox.h"
#include "ui/folders/Dirlist.h"
#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

// Drives the listing dialog from the main window's folder list to its file specification field.
// The dialog is built with the main window alone, so Dir1 must stand on the wanted folder before
// it is made. Two tests open it through the mouse handler, which blocks until the dialog closes;
// the others build it unshown with Open and work its controls directly. Names pass from File1
// through cmdSelect into txtFilespec, and one test goes on to run a search with the result.
class DirListing : public SearchWindowTest {
 protected:
  // The dialog on FOLDER (relative to the tree), made as the right click
  // makes it, not shown; destroyed by the test or with the main window.
  TfrmDirListing* Open(const std::string& relative = "") {
    // The slash is added just for a named subfolder: "docs" gives the tree's path plus "/docs",
    // while "" leaves the path as it is, with no slash at its end.
    EXPECT_TRUE(frm->Dir1->SetDirectory(tree.path() + (relative.empty() ? "" : "/" + relative)));
    // The main window is the parent, yet a test may hold the dialog in a unique_ptr: a QObject
    // leaves its parent when destroyed, so it is not deleted twice as long as it goes first.
    return new TfrmDirListing(frm.get());
  }

  // Keeps the row order, so a comparison with the result checks the sorting as well as the names.
  static std::vector<std::string> Listed(const TfrmDirListing& dialog) {
    std::vector<std::string> names;
    for (int row = 0; row < dialog.File1->count(); ++row) names.push_back(dialog.File1->FileName(row));
    return names;
  }

  // Sets the state of each row, so an earlier selection does not survive. The order of NAMES has
  // no effect, and a name that is not listed is passed over silently.
  static void SelectNamed(TfrmDirListing& dialog, const std::vector<std::string>& names) {
    for (int row = 0; row < dialog.File1->count(); ++row) {
      const bool wanted =
          std::find(names.begin(), names.end(), dialog.File1->FileName(row)) != names.end();
      dialog.File1->item(row)->setSelected(wanted);
    }
  }
};

TEST_F(DirListing, TheRightButtonOpensItModallyAndEscClosesAndDestroysIt) {
  Write("a.txt", "x");
  ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path()));
  frm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  // These buttons must open nothing, so no timer is needed here to close a dialog.
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
    frm->Dir1MouseDown(button, {});
    EXPECT_EQ(frm->findChild<TfrmDirListing*>(), nullptr);
  }
  // A QPointer turns null when its object is destroyed, which lets the test see the deletion
  // without touching freed memory.
  QPointer<TfrmDirListing> seen;
  bool modal = false;
  QString title;
  // Queued before the press, because the press does not return while the dialog is open; the timer
  // fires inside the dialog's own event loop.
  QTimer::singleShot(0, frm.get(), [&] {
    seen = qobject_cast<TfrmDirListing*>(QApplication::activeModalWidget());
    // With no dialog open, modal stays false and the title empty, so the checks below fail instead
    // of the test crashing here.
    if (seen.isNull()) return;
    modal = seen->isModal();
    title = seen->windowTitle();
    QTest::keyClick(seen.data(), Qt::Key_Escape);
  });
  // A real press of the right button on the list.
  QTest::mousePress(frm->Dir1->viewport(), Qt::RightButton, {}, {10, 5});
  // Reached once the dialog has closed, so the list gets its release after the modal loop has
  // ended.
  QTest::mouseRelease(frm->Dir1->viewport(), Qt::RightButton, {}, {10, 5});
  EXPECT_TRUE(modal);
  EXPECT_EQ(title, "Files in Directory");
  EXPECT_TRUE(seen.isNull());  // freed on close
  EXPECT_EQ(frm->findChild<TfrmDirListing*>(), nullptr);
}

TEST_F(DirListing, CloseButtonClosesAndFreesIt) {
  Write("a.txt", "x");
  ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path()));
  QPointer<TfrmDirListing> seen;
  // The handler called below returns after the dialog has closed, so the click has to be queued
  // first.
  QTimer::singleShot(0, frm.get(), [&] {
    seen = qobject_cast<TfrmDirListing*>(QApplication::activeModalWidget());
    if (!seen.isNull()) seen->cmdClose->click();
  });
  frm->Dir1MouseDown(Qt::RightButton, {});
  EXPECT_TRUE(seen.isNull());
  EXPECT_EQ(frm->findChild<TfrmDirListing*>(), nullptr);
}

TEST_F(DirListing, ListsTheFolderFilesButNotFoldersOrHiddenFiles) {
  // Three names belong in the list. The others are a hidden file, a file one level down and a file
  // in a hidden folder, so neither those files nor their folders may appear.
  for (const char* name : {"b.doc", "A.TXT", "c.txt", ".hidden.txt", "sub/inner.txt",
                           ".hiddenfolder/x.txt"}) {
    Write(name, "x");
  }
  std::unique_ptr<TfrmDirListing> dialog(Open());
  EXPECT_EQ(Listed(*dialog), (std::vector<std::string>{"A.TXT", "b.doc", "c.txt"}));
  EXPECT_EQ(dialog->File1->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(dialog->File1->geometry(), QRect(0, 40, 249, 260));

  // Open runs before reset deletes the old dialog, so for a moment two dialogs exist on the same
  // main window.
  dialog.reset(Open("sub"));
  EXPECT_EQ(Listed(*dialog), (std::vector<std::string>{"inner.txt"}));
}

TEST_F(DirListing, AShortFolderTakesOneLine) {
  const std::string folder = tree.Make("docs");
  std::unique_ptr<TfrmDirListing> dialog(Open("docs"));
  // The path's width depends on where the system keeps temporary files. A path wider than the
  // label's 249 pixels would be split, and the one-line case could not be tested.
  ASSERT_LE(QFontMetrics(dialog->font()).horizontalAdvance(QString::fromStdString(folder)), 249)
      << "the temporary folder's path is too long for this test";
  EXPECT_EQ(dialog->lblDirName1->text().toStdString(), folder);
  EXPECT_TRUE(dialog->lblDirName2->text().isEmpty());
}

TEST_F(DirListing, ALongFolderIsSplitAfterTheLastSlashThatFitsAndTheSecondLineIsCut) {
  // The last name has no slash after it and is too wide for a line, so the second label must
  // overflow wherever the temporary folder lies.
  const std::string relative =
      "first-folder-name/second-folder-name/third-folder-name/fourth-folder-name/"
      "a-fifth-folder-name-long-enough-to-be-wider-than-the-label-on-its-own";
  const std::string folder = tree.Make(relative);
  std::unique_ptr<TfrmDirListing> dialog(Open(relative));
  const QFontMetrics metrics(dialog->font());
  const QString first = dialog->lblDirName1->text();
  const QString second = dialog->lblDirName2->text();
  // The two lines joined give the path back exactly: the slash at the split stays on the first
  // line and is neither lost nor repeated.
  EXPECT_EQ((first + second).toStdString(), folder);
  EXPECT_TRUE(first.endsWith('/'));
  EXPECT_LE(metrics.horizontalAdvance(first), 249);
  // One folder more would not fit.
  const qsizetype next = second.indexOf('/');
  // A slash in the rest means there is a next folder to measure; without one, left(next + 1) would
  // be empty and the width check would say nothing.
  ASSERT_GE(next, 0);
  EXPECT_GE(metrics.horizontalAdvance(first + second.left(next + 1)), 247);
  // The rest is wider than the label, which keeps its size and cuts it.
  EXPECT_GT(metrics.horizontalAdvance(second), 249);
  EXPECT_EQ(dialog->lblDirName2->geometry(), QRect(0, 18, 249, 16));
  EXPECT_FALSE(dialog->lblDirName2->wordWrap());
  // The hint of either line shows the whole folder.
  EXPECT_EQ(dialog->lblDirName1->toolTip().toStdString(), folder);
  EXPECT_EQ(dialog->lblDirName2->toolTip().toStdString(), folder);
}

TEST_F(DirListing, SitsBesideTheFileSpecificationFieldOnTheStatusLine) {
  // A position away from the screen's left edge shows that x follows the window: a left edge of 37
  // puts the dialog at 37 + 230 = 267.
  frm->move(37, 21);
  std::unique_ptr<TfrmDirListing> dialog(Open());
  const QRect main = frm->frameGeometry();
  // 354 is the dialog's own height. With a frame 600 high and a status line of 20, y is 600 - 20 -
  // 354 = 226.
  EXPECT_EQ(dialog->pos(), QPoint(main.left() + 230, main.height() - frm->pnlStatus->height() - 354));
  EXPECT_EQ(dialog->size(), QSize(249, 354));
}

TEST_F(DirListing, SelectAppendsTheSelectedNamesEachTimeItIsPressed) {
  Write("A.TXT", "x");
  Write("B.DOC", "x");
  Write("C.C", "x");
  struct Case {
    const char* before;
    std::vector<std::string> selected;
    int presses;
    const char* after;
  };
  // An empty field gets no leading comma, a second press adds the name again since duplicates are
  // kept, and an empty selection adds neither a name nor a comma.
  const Case cases[] = {
      {"*.*", {"A.TXT", "B.DOC"}, 1, "*.*,A.TXT,B.DOC"},
      {"", {"A.TXT", "B.DOC"}, 1, "A.TXT,B.DOC"},
      {"*.*", {"C.C", "A.TXT"}, 1, "*.*,A.TXT,C.C"},  // in the list's order
      {"*.TXT", {"B.DOC"}, 2, "*.TXT,B.DOC,B.DOC"},
      {"*.*", {}, 1, "*.*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    frm->txtFilespec->setText(c.before);
    std::unique_ptr<TfrmDirListing> dialog(Open());
    SelectNamed(*dialog, c.selected);
    // The selection outlives a press, so two presses add B.DOC twice without selecting it again.
    for (int press = 0; press < c.presses; ++press) dialog->cmdSelect->click();
    EXPECT_EQ(frm->txtFilespec->text().toStdString(), c.after);
  }
}

TEST_F(DirListing, ManySelectedNamesAreAllAddedWhole) {
  std::string expected = "*.TXT";
  // All numbers have five digits, so sorting by name gives the counting order in which the
  // expected text is built.
  for (int n = 10000; n < 13000; ++n) {
    const std::string name = "a-rather-long-file-name-" + std::to_string(n) + ".txt";
    Write(name, "x");
    expected += "," + name;
  }
  // Each name has 33 characters and a comma, so 3000 of them after "*.TXT" make 102005, well above
  // 65534.
  ASSERT_GT(expected.size(), 32767u * 2);  // twice a line edit's usual limit
  frm->txtFilespec->setText("*.TXT");
  std::unique_ptr<TfrmDirListing> dialog(Open());
  dialog->File1->selectAll();
  dialog->cmdSelect->click();
  // The names are plain ASCII, so the field's count of UTF-16 units equals the string's count of
  // bytes.
  EXPECT_EQ(frm->txtFilespec->text().size(), static_cast<qsizetype>(expected.size()));
  EXPECT_EQ(frm->txtFilespec->text().toStdString(), expected);
}

TEST_F(DirListing, AnEmptyFolderListsNothingAndSelectChangesNothing) {
  // The folder holds a subfolder but no file, so the list must be empty although the folder on
  // disk is not.
  tree.Make("empty/subfolder");
  frm->txtFilespec->setText("*.*");
  std::unique_ptr<TfrmDirListing> dialog(Open("empty"));
  EXPECT_EQ(dialog->File1->count(), 0);
  dialog->cmdSelect->click();
  EXPECT_EQ(frm->txtFilespec->text(), "*.*");
}

TEST_F(DirListing, NamesTheFieldWouldSplitOrTrimAreAddedSoTheSearchFindsThem) {
  Write("a,b.txt", "needle\n");
  Write("ends in a blank.txt ", "needle\n");
  Write(" starts with one.txt", "needle\n");
  Write("plain.txt", "needle\n");
  // These two also contain the needle. If "a,b.txt" were added unchanged, the field would split it
  // into "a.txt" and "b.txt" and the search would list them.
  Write("a.txt", "needle\n");
  Write("b.txt", "needle\n");
  frm->txtFilespec->clear();
  std::unique_ptr<TfrmDirListing> dialog(Open());
  SelectNamed(*dialog, {"a,b.txt", "ends in a blank.txt ", " starts with one.txt", "plain.txt"});
  dialog->cmdSelect->click();
  dialog.reset();
  // Just the comma and the blanks at either end become "?", which matches any one character;
  // blanks inside a name stay. So "a,b.txt" turns into "a?b.txt", which matches the real name but
  // not "a.txt".
  EXPECT_EQ(frm->txtFilespec->text().toStdString(),
            "?starts with one.txt,a?b.txt,ends in a blank.txt?,plain.txt");

  frm->cboSearch->setEditText("needle");
  frm->cmdSearchClick();
  std::vector<std::string> rows = RowPaths();
  // The order of the result rows is not at issue here, so they are sorted before the comparison.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{" starts with one.txt", "a,b.txt",
                                            "ends in a blank.txt ", "plain.txt"}));
}

TEST_F(DirListing, EveryControlHasAnAccessibleNameAndDescription) {
  Write("a.txt", "x");
  std::unique_ptr<TfrmDirListing> dialog(Open());
  // The element type is spelled out because the controls have different pointer types, from which
  // no common list type can be deduced.
  for (QWidget* control : std::initializer_list<QWidget*>{dialog->lblDirName1, dialog->lblDirName2,
                                                          dialog->File1, dialog->cmdSelect,
                                                          dialog->cmdClose}) {
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_FALSE(control->accessibleName().isEmpty());
    EXPECT_FALSE(control->accessibleDescription().isEmpty());
  }
}

}  // namespace
}  // namespace gleaner::testing
