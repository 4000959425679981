// The viewer's line numbers: a strip down the left of a text file, wide
// enough for the last line's number, that follows the text as it scrolls
// and stands aside for a binary file's wrapped rows.
#include <QFontMetrics>
#include <QScrollBar>

#include "ui/viewer/LineGutter.h"
#include "ui/viewer_fixture.h"

namespace gleaner::testing {
namespace {

TEST_F(ViewerWindowTest, TextFilesLinesAreNumberedBesideThemAndFollowTheScroll) {
  Write("t.txt", NumberedLines(12345, {100}));
  Search("needle");
  SelectFile("t.txt");
  frm->show();
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    TRichEdit& box = *viewer.edtFile;
    TLineGutter& gutter = *viewer.gutLines;
    ASSERT_TRUE(gutter.isVisible());
    EXPECT_FALSE(gutter.accessibleName().isEmpty());
    const QString last = QStringLiteral("12345");
    EXPECT_GE(gutter.width(), QFontMetrics(box.font()).horizontalAdvance(last));
    // The text starts right of the strip, never under it.
    EXPECT_GE(box.viewport()->x(), gutter.geometry().right());
    EXPECT_EQ(gutter.height(), box.viewport()->height());
    EXPECT_EQ(gutter.NumberOnRow(0), 1);
    for (const int top : {250, 0, box.LineCount() - 3}) {
      SCOPED_TRACE(top);
      box.LineScroll(top - box.FirstVisibleLine());
      EXPECT_EQ(gutter.NumberOnRow(0), box.FirstVisibleLine() + 1);
      EXPECT_EQ(gutter.NumberOnRow(1), box.FirstVisibleLine() + 2);
    }
    box.LineScroll(box.LineCount());
    const int shown = 12345 - box.FirstVisibleLine();  // rows holding a numbered line
    EXPECT_EQ(gutter.NumberOnRow(shown - 1), 12345);
    EXPECT_EQ(gutter.NumberOnRow(shown), 0);  // the empty row after the last break
  }));
}

TEST_F(ViewerWindowTest, AShortFilesNumbersTakeNoMoreRoomThanTheyNeed) {
  Write("short.txt", NumberedLines(5, {2}));
  Write("long.txt", NumberedLines(100000, {2}));
  Search("needle");
  int shortWidth = 0;
  SelectFile("short.txt");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) { shortWidth = viewer.gutLines->width(); }));
  SelectFile("long.txt");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    EXPECT_GT(viewer.gutLines->width(), shortWidth);
    EXPECT_EQ(viewer.gutLines->width(), viewer.gutLines->WidthNeeded());
  }));
}

TEST_F(ViewerWindowTest, ABinaryFilesWrappedRowsAreNotNumbered) {
  Write("b.bin", std::string("\0x needle", 9));
  Search("needle");
  SelectFile("b.bin");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    EXPECT_FALSE(viewer.gutLines->isVisible());
    EXPECT_EQ(viewer.edtFile->viewport()->x(), viewer.edtFile->frameWidth());
  }));
}

}  // namespace
}  // namespace gleaner::testing
