// The keys beside the menus' shortcuts: Esc stops a run, Ctrl+Q quits,
// Enter or a double click on a file row opens the viewer, and the sorted
// column shows its direction.
#include <QHeaderView>
#include <QTest>
#include <QTimer>

#include "platform/widgets/ListView.h"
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
}

}  // namespace
}  // namespace gleaner::testing
