// The viewer's ways to a place: Next and Previous bring the match a third
// of the way down the view and say which match of how many it is; Ctrl+F
// finds a typed text from the caret on, and round again from the top.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/widgets/BitButton.h"
#include "ui/viewer_fixture.h"

namespace gleaner::testing {
namespace {

TEST_F(ViewerWindowTest, NextAndPreviousShowWhatLeadsToTheMatchAndSayWhichItIs) {
  Write("t.txt", NumberedLines(400, {100, 200, 300}));
  Search("needle");
  SelectFile("t.txt");
  frm->show();
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    TRichEdit& box = *viewer.edtFile;
    const int third = box.VisibleLineCount() / 3;
    ASSERT_GT(third, 2);
    EXPECT_EQ(viewer.lblMatchNo->text(), "3 matches");
    struct Step {
      QPushButton* button;
      int line;  // 0-based
      const char* said;
    };
    for (const Step& step : {Step{viewer.cmdNext, 99, "match 1 of 3"}, Step{viewer.cmdNext, 199, "match 2 of 3"},
                             Step{viewer.cmdNext, 299, "match 3 of 3"}, Step{viewer.cmdPrev, 199, "match 2 of 3"}}) {
      SCOPED_TRACE(step.said);
      step.button->click();
      EXPECT_EQ(box.SelStart(), box.LineIndex(step.line));
      EXPECT_EQ(box.FirstVisibleLine(), step.line - third);
      EXPECT_EQ(viewer.lblMatchNo->text(), step.said);
    }
  }));
}

TEST_F(ViewerWindowTest, CtrlFFindsATypedTextFromTheCaretAndRoundAgain) {
  Write("t.txt", NumberedLines(300, {20}) + "the End of it\n");
  Search("needle");
  SelectFile("t.txt");
  frm->show();
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    TRichEdit& box = *viewer.edtFile;
    QTest::keyClick(&viewer, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(viewer.txtFind->hasFocus());
    QTest::keyClicks(viewer.txtFind, "end of");  // case folded
    QTest::keyClick(viewer.txtFind, Qt::Key_Return);
    EXPECT_EQ(box.SelectedText(), "End of");
    const int line = box.LineFromChar(box.SelStart());
    EXPECT_EQ(line, 300);
    EXPECT_GE(line, box.FirstVisibleLine());
    EXPECT_LT(line, box.FirstVisibleLine() + box.VisibleLineCount());
    // From there on: line 12 comes next, round from the top.
    viewer.txtFind->setText("line 12 ");
    QTest::keyClick(viewer.txtFind, Qt::Key_Return);
    EXPECT_EQ(box.LineFromChar(box.SelStart()), 11);
    viewer.txtFind->setText("nowhere");
    QTest::keyClick(viewer.txtFind, Qt::Key_Return);
    EXPECT_EQ(viewer.lblMatchNo->text(), "not found");
    EXPECT_EQ(box.LineFromChar(box.SelStart()), 11);  // the place stays
  }));
}

}  // namespace
}  // namespace gleaner::testing
