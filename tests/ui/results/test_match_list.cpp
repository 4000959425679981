// Selecting a found file lists where it matches now: text lines with their
// numbers within MaxMatches, binary matches with 30 characters of context
// within MaxMatchLen, the label naming the file, the keys of the file list,
// the hidden pair printing fills, a huge line shown as a bounded piece, and
// the greyed context lines around each match.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "core/results/match_lines.h"
#include "platform/widgets/MarkedTextDelegate.h"
#include "ui/test_search_fixture.h"
#include "ui/viewer/ViewerColors.h"

namespace gleaner::testing {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

class MatchListTest : public SearchWindowTest {
 protected:
  // The match list as (caption, text) pairs.
  Lines Listed(TListView* list = nullptr) const {
    list = list != nullptr ? list : frm->lstLines1;
    Lines lines;
    for (int row = 0; row < list->RowCount(); ++row) {
      lines.emplace_back(list->Text(row, 0).toStdString(), list->Text(row, 1).toStdString());
    }
    return lines;
  }

  // Selects the row of file NAME and clicks it, as the mouse would.
  void Click(const std::string& name) {
    for (int row = 0; row < frm->lstFiles1->RowCount(); ++row) {
      if (frm->lstFiles1->Text(row, 0).toStdString() != name) continue;
      frm->lstFiles1->SelectRow(row);
      frm->lstFiles1Click();
      return;
    }
    ADD_FAILURE() << "no row " << name;
  }

  std::string Label() const { return frm->lblMatches->text().toStdString(); }
};

std::string Numbered(int count, const std::string& text) {
  std::string lines;
  for (int n = 1; n <= count; ++n) lines += text + " " + std::to_string(n) + "\n";
  return lines;
}

TEST_F(MatchListTest, TextLinesWithTheirNumbersUpToMaxMatchesWhileTheRowKeepsItsCount) {
  Write("many.txt", Numbered(800, "hit"));
  Write("clock.txt", "nothing\r\nmeet at 10:30: hit\r\n");
  frm->settings.MaxMatches = 500;
  Search("hit");
  ASSERT_EQ(RowPaths(), (std::vector<std::string>{"clock.txt", "many.txt"}));

  Click("many.txt");
  EXPECT_EQ(frm->lstFiles1->Text(1, 2), "800");
  ASSERT_EQ(frm->lstLines1->RowCount(), 500);
  EXPECT_EQ(Listed()[0], (std::pair<std::string, std::string>{"1", "hit 1"}));
  EXPECT_EQ(Listed()[499], (std::pair<std::string, std::string>{"500", "hit 500"}));
  // The label says the list was cut.
  EXPECT_EQ(Label(), "Matches in: " + tree.path() + "/many.txt \u2014 first 500 of 800");
  EXPECT_FALSE(frm->lblMatches->isHidden());
  EXPECT_TRUE(frm->lstLines1->isEnabled());
  EXPECT_FALSE(frm->lstLines1->isColumnHidden(0));
  EXPECT_EQ(frm->lstLines1->columnWidth(0), 60);

  // The number ends at the first colon; the colons of the line stay.
  Click("clock.txt");
  EXPECT_EQ(Listed(), (Lines{{"2", "meet at 10:30: hit"}}));

  frm->settings.MaxMatches = 0;  // below 1 counts as 1
  Click("many.txt");
  EXPECT_EQ(frm->lstLines1->RowCount(), 1);
}

TEST_F(MatchListTest, BinaryMatchesWithThirtyCharactersOfContextAfterTheControlBytesGo) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // A NUL and other control bytes are removed before the search; tab, line
  // feed, form feed and carriage return stay.
  Write("data.bin", std::string("\x01\x02", 2) + "0123456789" + "KEY" + letters +
                        std::string("\0\x1F", 2) + "KEY" + letters + "\t\f" + "KEY" + "tail");
  frm->chkTextFiles->setChecked(false);
  Search("KEY");
  ASSERT_EQ(RowPaths(), (std::vector<std::string>{"data.bin"}));
  Click("data.bin");
  const std::string last30 = letters.substr(letters.size() - 30);
  EXPECT_EQ(Listed(), (Lines{{"", "0123456789KEY" + letters.substr(0, 30)},
                             {"", last30 + "KEY" + letters.substr(0, 30)},
                             {"", letters.substr(letters.size() - 28) + "\t\fKEYtail"}}));
  EXPECT_TRUE(frm->lstLines1->isColumnHidden(0));
  EXPECT_EQ(Label(), "Matches in: " + tree.path() + "/data.bin");
}

TEST_F(MatchListTest, BinaryMatchesLongerThanMaxMatchLenAreLeftOut) {
  Write("long.bin", std::string("\x01", 1) + "<" + std::string(40, 'x') + "> <xx>");
  frm->settings.MaxMatchLen = 300;
  Search("<x*>");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 1);
  frm->settings.MaxMatchLen = 10;
  Click("long.bin");
  EXPECT_EQ(Listed(), (Lines{{"", std::string(28, 'x') + "> <xx>"}}));
  frm->settings.MaxMatchLen = 3;
  Click("long.bin");
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(frm->lblMatches->isHidden());
  EXPECT_EQ(Label(), "Matches in: " + tree.path() + "/long.bin");
}

TEST_F(MatchListTest, ARefillReadsTheCaseBoxAndTheFileAsTheyAreNow) {
  Write("mixed.txt", "ABC\nabc\nAbc\n");
  Write("gone.txt", "abc\n");
  Write("upper.txt", "x ABC\n");
  Search("abc");
  Click("mixed.txt");
  EXPECT_EQ(Listed().size(), 3u);
  frm->chkCase->setChecked(true);
  Click("mixed.txt");
  EXPECT_EQ(Listed(), (Lines{{"2", "abc"}}));
  // Found by the case-blind run, matching nothing now: an empty list.
  Click("upper.txt");
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(frm->lblMatches->isHidden());
  EXPECT_EQ(Label(), "Matches in: " + tree.path() + "/upper.txt");

  std::filesystem::remove(tree.path() + "/gone.txt");
  Click("gone.txt");
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(frm->lblMatches->isHidden());
  EXPECT_EQ(Label(), "Matches in: " + tree.path() + "/gone.txt");
}

TEST_F(MatchListTest, AZipMemberIsReadFromItsCopyAndNamedInItsArchive) {
  Write("src/inner.txt", "one\nabc two\n");
  Zip("src", "../pack.zip inner.txt");
  frm->chkSearchZip->setChecked(true);
  Search("abc", "*.txt,*.zip");
  ASSERT_EQ(RowPaths(), (std::vector<std::string>{"pack.zipinner.txt"}));
  Click("inner.txt");
  EXPECT_EQ(Listed(), (Lines{{"2", "abc two"}}));
  EXPECT_EQ(Label(), "Matches in: inner.txt (in " + tree.path() + "/pack.zip)");
}

TEST_F(MatchListTest, WheneverARowIsSelectedItsLinesShowTheRunsOwnFirstRowToo) {
  Write("a.txt", "abc\n");
  Write("b.txt", "x\nabc\n");
  Search("abc");
  ASSERT_EQ(frm->lstFiles1->SelectedRow(), 0);
  EXPECT_EQ(Listed(), (Lines{{"1", "abc"}}));
  EXPECT_TRUE(frm->lstLines1->isEnabled());
  EXPECT_EQ(Label(), "Matches in: " + tree.path() + "/a.txt");
  EXPECT_FALSE(frm->lblMatches->isHidden());
  frm->lstFiles1->SelectRow(1);
  EXPECT_EQ(Listed(), (Lines{{"2", "abc"}}));

  // The next run empties the list, then shows its own first row.
  Write("a.txt", "abc\nabc\n");
  Search("abc");
  EXPECT_EQ(Listed(), (Lines{{"1", "abc"}, {"2", "abc"}}));

  // A click beside the rows selects nothing and changes nothing.
  frm->lstFiles1->SelectRow(-1);
  frm->lstFiles1Click();
  EXPECT_EQ(Listed().size(), 2u);
}

TEST_F(MatchListTest, MouseClickDeleteAndArrowKeysOnTheFileList) {
  Write("a.txt", "abc 1\n");
  Write("b.txt", "x\nabc 2\n");
  Write("c.txt", "abc 3\n");
  Search("abc");
  frm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  TListView* files = frm->lstFiles1;
  const QRect second = files->visualRect(files->Rows()->index(1, 0));
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(Listed(), (Lines{{"2", "abc 2"}}));

  files->setFocus();
  QTest::keyClick(files, Qt::Key_Down);
  EXPECT_EQ(files->SelectedRow(), 2);
  EXPECT_EQ(Listed(), (Lines{{"1", "abc 3"}}));
  QTest::keyClick(files, Qt::Key_Up);
  EXPECT_EQ(Listed(), (Lines{{"2", "abc 2"}}));

  // Delete takes the row off the list, not the file off the disk.
  QTest::keyClick(files, Qt::Key_Delete);
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{"a.txt", "c.txt"}));
  EXPECT_TRUE(Listed().empty());
  EXPECT_TRUE(std::filesystem::exists(tree.path() + "/b.txt"));
  EXPECT_EQ(files->SelectedRow(), -1);
  QTest::keyClick(files, Qt::Key_Delete);  // no row selected: nothing
  EXPECT_EQ(files->RowCount(), 2);
}

TEST_F(MatchListTest, TheHiddenPairIsFilledWithoutTouchingTheVisibleOne) {
  Write("a.txt", "abc 1\n");
  Write("b.data", std::string("\x01", 1) + "abc");
  Search("abc");
  Click("a.txt");
  const Lines shown = Listed();
  const QString label = frm->lblMatches->text();
  const int firstWidth = frm->lstLines1->columnWidth(0);

  std::vector<QStringList> rows;
  for (int row = 0; row < frm->lstFiles1->RowCount(); ++row) rows.push_back(frm->lstFiles1->Row(row));
  frm->lstFiles2->SetRows(rows);
  const int binary = frm->lstFiles2->Text(0, 3) == "B" ? 0 : 1;
  frm->lstFiles2->SelectRow(binary);
  frm->FillMatchList(true);
  EXPECT_EQ(Listed(frm->lstLines2), (Lines{{"", "abc"}}));
  frm->lstFiles2->SelectRow(1 - binary);
  frm->FillMatchList(true);
  EXPECT_EQ(Listed(frm->lstLines2), (Lines{{"1", "abc 1"}}));
  EXPECT_EQ(Listed(), shown);
  EXPECT_EQ(frm->lblMatches->text(), label);
  EXPECT_EQ(frm->lstLines1->columnWidth(0), firstWidth);
}

TEST_F(MatchListTest, AHugeLineShowsABoundedPieceThroughItsFirstMatchWithItsExactNumber) {
  const std::string before(300000, 'a');
  Write("minified.js", "short\nalso short\n" + before + "NEEDLE" + std::string(300000, 'b') + "\nNEEDLE end\n");
  Search("NEEDLE");
  Click("minified.js");
  const Lines lines = Listed();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, "3");
  const std::string& shown = lines[0].second;
  EXPECT_LE(shown.size(), kLongestShownLine + 16);
  EXPECT_EQ(shown.rfind(std::string(kShownHead, 'a') + "\xE2\x80\xA6", 0), 0u);
  EXPECT_NE(shown.find(std::string(kShownLead, 'a') + "NEEDLEbbb"), std::string::npos);
  EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
  EXPECT_EQ(lines[1], (std::pair<std::string, std::string>{"4", "NEEDLE end"}));

  // 100 MB without a line break, the match in the middle.
  const std::string half(50'000'000, 'c');
  Write("one-line.txt", "first\nsecond\n" + half + "NEEDLE" + half + "\n");
  Search("NEEDLE", "one-line.txt");
  Click("one-line.txt");
  const Lines huge = Listed();
  ASSERT_EQ(huge.size(), 1u);
  EXPECT_EQ(huge[0].first, "3");
  EXPECT_LE(huge[0].second.size(), kLongestShownLine + 16);
  EXPECT_EQ(huge[0].second.rfind(std::string(kShownHead, 'c') + "\xE2\x80\xA6", 0), 0u);
  EXPECT_NE(huge[0].second.find(std::string(kShownLead, 'c') + "NEEDLEccc"), std::string::npos);
}

// The texts of the marked stretches of match-list row ROW.
std::vector<std::string> MarkedIn(const TfrmMain& frm, int row) {
  std::vector<std::string> texts;
  const QString text = frm.lstLines1->Text(row, 1);
  for (const auto& [start, length] : frm.MatchMarks()->Marks(row)) {
    texts.push_back(text.mid(start, length).toStdString());
  }
  return texts;
}

TEST_F(MatchListTest, TheMatchingStretchesOfEachLineAreMarked) {
  Write("t.txt", "no\nthe pin and the PIN\ncaf\xc3\xa9 pin\n");
  Write("b.bin", std::string("\0\1xx pin yy\0", 13));
  Search("pin");
  Click("t.txt");
  ASSERT_EQ(frm->lstLines1->RowCount(), 2);
  EXPECT_EQ(MarkedIn(*frm, 0), (std::vector<std::string>{"pin", "PIN"}));
  // Marks count characters, not bytes: the accented letter is one.
  EXPECT_EQ(frm->MatchMarks()->Marks(1), (TextMarks{{5, 3}}));
  EXPECT_EQ(frm->MatchMarks()->MarkColor(), QColor(255, 0, 0));

  frm->chkCase->setChecked(true);
  Click("t.txt");
  EXPECT_EQ(MarkedIn(*frm, 0), (std::vector<std::string>{"pin"}));

  Click("b.bin");
  ASSERT_EQ(frm->lstLines1->RowCount(), 1);
  EXPECT_EQ(MarkedIn(*frm, 0), (std::vector<std::string>{"pin"}));
}

TEST_F(MatchListTest, TheLineNumbersStayInViewWhereverTheTextIsClickedOrStepped) {
  // Long lines, and enough of them for a scroll bar.
  std::string lines;
  for (int n = 1; n <= 60; ++n) lines += std::string(400, 'x') + " hit " + std::to_string(n) + "\n";
  Write("a.txt", lines);
  Search("hit");
  frm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  TListView* list = frm->lstLines1;
  ASSERT_TRUE(list->verticalScrollBar()->isVisible());
  // The text takes the view's width and no more, so nothing can scroll sideways.
  EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
  const QRect text = list->visualRect(list->Rows()->index(3, 1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, text.center());
  EXPECT_EQ(list->currentIndex().column(), 1);
  QTest::keyClick(list, Qt::Key_End);
  QTest::keyClick(list, Qt::Key_Right);
  EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(list->columnViewportPosition(0), 0);
}

TEST_F(MatchListTest, ContextLinesAreGreyedUnmarkedAndGroupsThatDoNotTouchAreSeparated) {
  Write("ctx.txt", "a\nhit one\nb\nc\nd\ne\nhit two\nf\n");
  frm->settings.ContextLines = 1;
  Search("hit");
  Click("ctx.txt");
  EXPECT_EQ(Listed(), (Lines{{"1", "a"}, {"2", "hit one"}, {"3", "b"}, {"", "--"},
                             {"6", "e"}, {"7", "hit two"}, {"8", "f"}}));
  // Dimmed, but readable (4.5:1) on the list's base, light or dark.
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    if (dark) {
      QPalette palette = frm->lstLines1->palette();
      palette.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
      palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
      palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
      frm->lstLines1->setPalette(palette);
      Click("ctx.txt");
    }
    const QColor base = frm->lstLines1->palette().color(QPalette::Base);
    const QColor text = frm->lstLines1->palette().color(QPalette::Text);
    QAbstractItemModel* model = frm->lstLines1->model();
    for (int row = 0; row < frm->lstLines1->RowCount(); ++row) {
      const bool match = row == 1 || row == 5;
      SCOPED_TRACE(row);
      for (int column : {0, 1}) {
        const QVariant foreground = model->data(model->index(row, column), Qt::ForegroundRole);
        // The number is dimmed with its line, not given a colour of its own.
        EXPECT_EQ(foreground.isValid(), !match);
        if (match) continue;
        const QColor dim = foreground.value<QColor>();
        EXPECT_GE(ContrastRatio(dim, base), 4.5);
        EXPECT_LT(ContrastRatio(dim, base), ContrastRatio(text, base));
      }
      EXPECT_EQ(frm->MatchMarks()->Marks(row).empty(), !match);
    }
  }
  // Only the matching lines count toward the label's note.
  EXPECT_EQ(Label(), "Matches in: " + tree.path() + "/ctx.txt");

  // Copying takes the lines, not the separator.
  frm->lstLines1->selectAll();
  frm->CopyLines1Click();
  const std::string path = tree.path() + "/ctx.txt:";
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            path + "1:a\n" + path + "2:hit one\n" + path + "3:b\n" + path + "6:e\n" + path + "7:hit two\n" +
                path + "8:f\n");

  // Printing's hidden list takes the same rows.
  frm->lstFiles2->SetRows({frm->lstFiles1->Row(0)});
  frm->lstFiles2->SelectRow(0);
  frm->FillMatchList(true);
  EXPECT_EQ(Listed(frm->lstLines2), Listed());

  frm->settings.ContextLines = 0;
  Click("ctx.txt");
  EXPECT_EQ(Listed(), (Lines{{"2", "hit one"}, {"7", "hit two"}}));
  QAbstractItemModel* model = frm->lstLines1->model();
  EXPECT_FALSE(model->data(model->index(0, 0), Qt::ForegroundRole).isValid());
}

}  // namespace
}  // namespace gleaner::testing
