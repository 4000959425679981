// The viewer's text box: its lines are the search library's lines whatever
// the line breaks, offsets count a CR LF as two characters, and the
// selection, colouring, scrolling and word wrap answer as the viewer needs.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QScrollBar>
#include <QTest>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/widgets/FixedPitch.h"
#include "platform/widgets/RichEdit.h"
#include "regex/file_search.h"
#include "tests/core/fixture.h"
#include "tests/ui/qt_main.h"

namespace gleaner::testing {
namespace {

class RichEditTest : public ::testing::Test {
 protected:
  RichEditTest() { box.resize(400, 300); }

  QString LineText(int line) const {
    const int start = box.LineIndex(line);
    return box.Text().mid(start, box.LineLength(start));
  }

  QApplication& application = TestApplication();
  fixture::TempFolder folder;
  TRichEdit box;
};

TEST_F(RichEditTest, LinesAreTheSearchLibrarysLinesForEveryKindOfLineBreak) {
  struct Case { const char* name; std::string bytes; };
  const Case cases[] = {
      {"LF", "L1 a\nL2 b\nL3 c\n"},
      {"CR LF", "L1 a\r\nL2 b\r\nL3 c\r\n"},
      {"last line without a break", "L1 a\nL2 b\nL3 c"},
      {"lone CRs inside lines", "L1 a\rstill L1\nL2\r\rx\nL3\r"},
      {"mixed, with empty lines", "L1\r\n\n\r\nL4\nL5\r\n"},
      {"invalid UTF-8, U+2028, U+2029 and a form feed", "L1 \xFF\xFE\nL2 \xE2\x80\xA8 x\nL3 \xE2\x80\xA9\fy\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.Write("lines.txt", c.bytes);
    box.SetText(QString::fromUtf8(c.bytes.data(), static_cast<qsizetype>(c.bytes.size())));
    rx::FileSearch search;
    ASSERT_TRUE(search.Compile("L", -1));
    ASSERT_TRUE(search.Open(path));
    std::string_view line;
    int found = 0;
    while (search.NextMatchingLine(line)) {
      const size_t colon = line.find(':');
      const int number = std::stoi(std::string(line.substr(0, colon)));
      const std::string text(line.substr(colon + 1, line.size() - colon - 3));  // less \r\n
      SCOPED_TRACE(number);
      EXPECT_EQ(LineText(number - 1), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
      ++found;
    }
    search.Close();
    EXPECT_GT(found, 0);
  }
}

TEST_F(RichEditTest, OffsetsCountACarriageReturnLineFeedAsTwoCharacters) {
  box.SetText("ab\r\ncd\nef\rgh");
  EXPECT_EQ(box.LineCount(), 3);
  struct Case { int offset, line, lineLength; };
  const Case cases[] = {{0, 0, 2}, {2, 0, 2}, {3, 0, 2}, {4, 1, 2}, {6, 1, 2}, {7, 2, 5}, {12, 2, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(box.LineFromChar(c.offset), c.line);
    EXPECT_EQ(box.LineLength(c.offset), c.lineLength);
  }
  EXPECT_EQ(box.LineIndex(0), 0);
  EXPECT_EQ(box.LineIndex(1), 4);
  EXPECT_EQ(box.LineIndex(2), 7);
  EXPECT_EQ(box.LineIndex(3), -1);
  box.SetText("");
  EXPECT_EQ(box.LineCount(), 1);  // an empty text still has its one line
  EXPECT_EQ(box.LineIndex(0), 0);
}

TEST_F(RichEditTest, ColouringSetsTheCharactersColourAndNeverMovesTheView) {
  QString text;
  for (int line = 0; line < 200; ++line) text += QStringLiteral("line %1\n").arg(line);
  box.SetText(text);
  box.SetFontColor(Qt::black);
  const int start = box.LineIndex(150);
  box.SetSelection(start, box.LineLength(start));
  box.SetSelColor(Qt::red);
  EXPECT_EQ(box.FirstVisibleLine(), 0);  // selecting far down leaves the view
  EXPECT_EQ(box.SelStart(), start);
  EXPECT_EQ(box.SelLength(), 8);
  EXPECT_EQ(box.ColorAt(start), QColor(Qt::red));
  EXPECT_EQ(box.ColorAt(start + 7), QColor(Qt::red));
  EXPECT_EQ(box.ColorAt(start + 8), QColor(Qt::black));  // the line break is not coloured
  EXPECT_EQ(box.ColorAt(start - 1), QColor(Qt::black));
  box.SetSelection(start + 2, 2);
  box.SetSelColor(Qt::blue);  // a later colouring wins
  EXPECT_EQ(box.ColorAt(start + 2), QColor(Qt::blue));
  EXPECT_EQ(box.ColorAt(start + 4), QColor(Qt::red));
  box.SetSelection(start, 0);
  box.SetSelColor(Qt::green);  // an empty selection colours nothing
  EXPECT_EQ(box.ColorAt(start), QColor(Qt::red));
}

TEST_F(RichEditTest, RunsInsideALongerOneWinOnlyOverTheirOwnCharacters) {
  // As the viewer colours: whole lines first, then bands inside them, one
  // at each end of a line and one given out of order.
  box.SetText(QStringLiteral("aaaaaaaaaaaaaaaaaaaa\nbbbb\ncccccc"));
  box.SetFontColor(Qt::black);
  const auto colour = [this](int start, int length, const QColor& background) {
    box.SetSelection(start, length);
    box.SetSelColor(Qt::red, background);
  };
  colour(0, 20, QColor());
  colour(26, 6, QColor());
  colour(0, 2, Qt::yellow);
  colour(28, 2, Qt::yellow);
  colour(18, 2, Qt::yellow);
  colour(9, 3, Qt::yellow);
  std::string looks;  // per character: '.' plain, 'r' red, 'B' red on a band
  for (int at = 0; at < static_cast<int>(box.Text().size()); ++at) {
    looks += box.BackgroundAt(at).isValid() ? 'B' : box.ColorAt(at) == QColor(Qt::red) ? 'r' : '.';
  }
  EXPECT_EQ(looks, "BBrrrrrrrBBBrrrrrrBB......rrBBrr");
}

TEST_F(RichEditTest, ScrollingByLinesMovesTheTopLineUpToTheLastPage) {
  QString text;
  for (int line = 0; line < 200; ++line) text += QStringLiteral("line %1\n").arg(line);
  box.SetText(text);
  box.LineScroll(120);
  EXPECT_EQ(box.FirstVisibleLine(), 120);
  box.LineScroll(-20);
  EXPECT_EQ(box.FirstVisibleLine(), 100);
  box.LineScroll(100000);
  EXPECT_LT(box.FirstVisibleLine(), 200);
  EXPECT_GT(box.FirstVisibleLine(), 150);  // the last page fills the box
  box.LineScroll(-100000);
  EXPECT_EQ(box.FirstVisibleLine(), 0);
}

TEST_F(RichEditTest, WordWrapCountsRowsOnScreenAndFollowsTheWidth) {
  box.SetWordWrap(true);
  box.SetText(QString(1000, QLatin1Char('x')) + "\nend");
  const int rows = box.LineCount();
  EXPECT_GT(rows, 3);
  EXPECT_EQ(box.LineFromChar(0), 0);
  EXPECT_EQ(box.LineFromChar(1001), rows - 1);
  const int second = box.LineIndex(1);
  EXPECT_GT(second, 0);
  EXPECT_EQ(box.LineFromChar(second), 1);
  EXPECT_EQ(box.LineFromChar(second - 1), 0);
  EXPECT_EQ(box.LineLength(0), second);
  box.resize(200, 300);
  EXPECT_GT(box.LineCount(), rows);  // a narrower box has more rows
  box.SetWordWrap(false);
  EXPECT_EQ(box.LineCount(), 2);
}

TEST_F(RichEditTest, AVeryLongLineIsDrawnAndHitAsIfLaidOutWhole) {
  // The same characters at the same columns, once on a line short enough to
  // be laid out whole and once on one long enough to be laid out in pieces.
  QString shortLine;
  for (int k = 0; shortLine.size() < 2040; ++k) shortLine += QStringLiteral("w%1\t").arg(k % 97);
  shortLine.truncate(2040);
  const QString longLine = shortLine + QString(20000, QLatin1Char('x'));
  TRichEdit whole;
  TRichEdit pieces;
  for (TRichEdit* edit : {&whole, &pieces}) {
    edit->resize(400, 120);
    edit->SetText(edit == &whole ? shortLine : longLine);
    edit->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
  }
  const int charWidth = whole.fontMetrics().horizontalAdvance(QLatin1Char('0'));
  ASSERT_TRUE(EvenAdvances(whole.font()));  // the columns below are the face's
  for (int scroll : {0, 1000 * charWidth + 3, 1900 * charWidth}) {
    SCOPED_TRACE(scroll);
    whole.horizontalScrollBar()->setValue(scroll);
    pieces.horizontalScrollBar()->setValue(scroll);
    ASSERT_EQ(pieces.horizontalScrollBar()->value(), scroll);
    EXPECT_EQ(whole.viewport()->grab().toImage(), pieces.viewport()->grab().toImage());
    int before = scroll > 0 ? 0 : -1;
    for (int x : {5, 150, 300}) {
      const QPoint at(x, 4);
      QTest::mouseClick(whole.viewport(), Qt::LeftButton, {}, at);
      QTest::mouseClick(pieces.viewport(), Qt::LeftButton, {}, at);
      EXPECT_EQ(pieces.SelStart(), whole.SelStart()) << x;
      EXPECT_GT(pieces.SelStart(), before) << x;  // further right, further on
      before = pieces.SelStart();
    }
  }
  // Far out on the long line the caret still lands under the mouse.
  pieces.horizontalScrollBar()->setValue(pieces.horizontalScrollBar()->maximum());
  QTest::mouseClick(pieces.viewport(), Qt::LeftButton, {}, QPoint(pieces.viewport()->width() - 30, 4));
  EXPECT_GT(pieces.SelStart(), longLine.size() - 60);
  EXPECT_EQ(pieces.horizontalScrollBar()->value(), pieces.horizontalScrollBar()->maximum());
}

// Forty million tabs are wider than an int counts in pixels: the widths
// once overflowed (the sanitizer build aborted) and the line's end could
// not be scrolled to.
TEST_F(RichEditTest, ALineWiderThanAnIntCountsInPixelsScrollsToItsEnd) {
  TRichEdit edit;
  edit.resize(400, 120);
  edit.SetFontSize(24);
  const int last = 40'000'000 + 2;  // the D of END
  edit.SetText(QString(40'000'000, QLatin1Char('\t')) + QStringLiteral("END"));
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  ASSERT_GT(int64_t{320'000'000} * edit.fontMetrics().horizontalAdvance(QLatin1Char('0')),
            int64_t{std::numeric_limits<int>::max()});
  QScrollBar* bar = edit.horizontalScrollBar();
  bar->setValue(bar->maximum());
  const QRect end = edit.CharacterRect(last);
  EXPECT_TRUE(edit.viewport()->rect().intersects(end)) << end.x() << " of " << edit.viewport()->width();
  edit.viewport()->repaint();  // drawn where the line ends, not at an overflowed place
  bar->setValue(0);
  EXPECT_FALSE(edit.viewport()->rect().intersects(edit.CharacterRect(last)));
}

TEST_F(RichEditTest, AFaceThatIsNotInstalledFallsBackToTheSystemsFixedFont) {
  box.SetFontName("No Such Face At All");
  box.SetFontSize(11);
  // The system's fixed font where it measures fixed-pitch; a face that does
  // whatever the machine calls its fixed font.
  const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (EvenAdvances(system)) {
    EXPECT_EQ(box.font().family(), system.family());
  }
  EXPECT_TRUE(EvenAdvances(box.font())) << box.font().family().toStdString();
  EXPECT_EQ(box.font().pixelSize(), 15);  // 11 points at 96 dots per inch
  const QString installed = QFontDatabase::families().value(0);
  ASSERT_FALSE(installed.isEmpty());
  box.SetFontName(installed);
  EXPECT_EQ(box.font().family(), installed);
}

// Measured, not flagged: the test command installs the DejaVu faces, one of
// each build.
TEST_F(RichEditTest, AFaceIsFixedPitchByItsAdvancesAndAProportionalOneGivesWayToSuch) {
  const QFont mono(QStringLiteral("DejaVu Sans Mono"));
  const QFont sans(QStringLiteral("DejaVu Sans"));
  ASSERT_TRUE(QFontDatabase::hasFamily(mono.family()) && QFontDatabase::hasFamily(sans.family()));
  EXPECT_TRUE(EvenAdvances(mono));
  EXPECT_FALSE(EvenAdvances(sans));
  EXPECT_EQ(FixedPitchFallback(mono).family(), mono.family());
  QFont asked = sans;
  asked.setPixelSize(17);
  asked.setBold(true);
  const QFont chosen = FixedPitchFallback(asked);
  EXPECT_NE(chosen.family(), sans.family());
  EXPECT_TRUE(EvenAdvances(chosen)) << chosen.family().toStdString();
  EXPECT_EQ(chosen.pixelSize(), 17);
  EXPECT_TRUE(chosen.bold());
}

TEST_F(RichEditTest, TheCaretMovesByKeyboardAndMouseAndStaysInView) {
  QString text;
  for (int line = 0; line < 100; ++line) text += QStringLiteral("row %1\r\n").arg(line, 2, 10, QLatin1Char('0'));
  box.SetText(text);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  box.setFocus();
  box.SetSelection(2, 0);
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_EQ(box.SelStart(), 8 + 2);  // the same column one line down
  QTest::keyClick(&box, Qt::Key_End);
  QTest::keyClick(&box, Qt::Key_Right);  // over the CR LF in one step
  EXPECT_EQ(box.SelStart(), 16);
  QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(box.SelectedText(), "ro");
  QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(box.SelStart(), text.size());
  EXPECT_GT(box.FirstVisibleLine(), 50);  // the caret was brought into view
  QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(box.FirstVisibleLine(), 0);
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(3, box.fontMetrics().lineSpacing() * 3 + 2));
  EXPECT_EQ(box.LineFromChar(box.SelStart()), 3);
  EXPECT_EQ(box.SelStart(), box.LineIndex(3));
}

}  // namespace
}  // namespace gleaner::testing
