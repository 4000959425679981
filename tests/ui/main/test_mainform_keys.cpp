// The keys beside the menus' shortcuts: Esc stops a run, Ctrl+Q quits,
// Enter or a double click on a file row opens the viewer (on the press, so
// the Return that closed a dialog does not), and the sorted column shows
// its direction until a new search lists the rows in walk order.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/ListView.h"
#include "ui/folders/GoToFolder.h"
#include "ui/viewer_fixture.h"

namespace gleaner::testing {
namespace {

class MainformKeysTest : public ViewerWindowTest {
 protected:
  void ShowActive() {
    frm->show();
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
  }
};

TEST_F(MainformKeysTest, EscStopsARunningSearchAndDoesNothingOtherwise) {
  for (int n = 0; n < 50; ++n) Write("f" + std::to_string(n) + ".txt", "abc\n");
  ShowActive();
  QTest::keyClick(frm.get(), Qt::Key_Escape);  // no run: nothing happens
  EXPECT_TRUE(frm->isVisible());
  QTimer::singleShot(0, [&] { QTest::keyClick(frm->focusWidget(), Qt::Key_Escape); });
  Search("abc", "*.txt");
  EXPECT_NE(Summary().find("search canceled"), std::string::npos) << Summary();
}

TEST_F(MainformKeysTest, CtrlQClosesTheWindow) {
  ShowActive();
  QTest::keyClick(frm->cboSearch, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(frm->isVisible());
}

TEST_F(MainformKeysTest, EnterOrADoubleClickOnAFileRowOpensItInTheViewer) {
  Write("a.txt", "one\nneedle\n");
  Search("needle");
  ShowActive();
  SelectFile("a.txt");
  const auto opensAtTheTop = [](TfrmViewer& viewer) {
    EXPECT_EQ(viewer.edtFile->Text(), QStringLiteral("one\nneedle\n"));
  };
  const QRect cell = frm->lstFiles1->visualRect(frm->lstFiles1->model()->index(0, 0));
  // A double click is a click and then the second press.
  EXPECT_TRUE(WhileOpen(
      [&] {
        QTest::mouseClick(frm->lstFiles1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(frm->lstFiles1->viewport(), Qt::LeftButton, {}, cell.center());
      },
      opensAtTheTop));
  EXPECT_TRUE(WhileOpen([&] { QTest::keyClick(frm->lstFiles1, Qt::Key_Return); }, opensAtTheTop));
  EXPECT_EQ(frm->lstLines1->RowCount(), 1);  // the match list follows the row too

}

TEST_F(MainformKeysTest, TheReturnThatClosesADialogIsNotTheFileListsToo) {
  Write("a.txt", "needle\n");
  const std::string sub = tree.Make("sub");
  Search("needle");
  ShowActive();
  SelectFile("a.txt");
  frm->lstFiles1->setFocus();
  // Return is pressed in Go to Folder, which closes on it; its release
  // reaches the file list, which has the focus again.
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* field = frm->findChild<TfrmGoToFolder*>();
    if (field == nullptr) return;
    field->txtFolder->setText(QString::fromStdString(sub));
    QTest::keyPress(field->txtFolder, Qt::Key_Return);
  });
  timer.start(0);
  frm->GoToFolder1->trigger();
  EXPECT_EQ(frm->Dir1->Directory(), sub);
  ShowActive();  // as the window manager gives the window back its focus
  ASSERT_EQ(QApplication::focusWidget(), frm->lstFiles1);
  EXPECT_FALSE(WhileOpen([&] { QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return); },
                         [](TfrmViewer&) {}));
  // The press is the list's own.
  EXPECT_TRUE(WhileOpen([&] { QTest::keyPress(frm->lstFiles1, Qt::Key_Return); }, [](TfrmViewer&) {}));
  QTest::keyRelease(frm->lstFiles1, Qt::Key_Return);
}

TEST_F(MainformKeysTest, TheSortedColumnShowsItsDirection) {
  Write("a.txt", "x\n");
  Write("b.txt", "x\nx\n");
  Search("x");
  QHeaderView* header = frm->lstFiles1->horizontalHeader();
  EXPECT_FALSE(header->isSortIndicatorShown());
  frm->lstFiles1ColumnClick(2);
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), 2);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  frm->lstFiles1ColumnClick(2);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  // A new search lists its rows in the order of the walk: nothing is sorted.
  Search("x");
  EXPECT_FALSE(header->isSortIndicatorShown());
}

}  // namespace
}  // namespace gleaner::testing
