// Pressing Search runs a whole search through the window: the masks in the
// order typed, the boxes read from the window, the listed run, Stop, the
// summary, the history entry and the guard against a second press.
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <regex>
#include <set>

#include "platform/widgets/BitButton.h"
#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

using Paths = std::vector<std::string>;

TEST_F(SearchWindowTest, FileSpecificationsGiveOneWalkPerMaskInTheOrderTyped) {
  Write("A.TXT", "abc\n");
  Write("B.DOC", "abc\n");
  Write("sub/C.TXT", "abc\n");
  Write("sub/D.DOC", "abc\n");
  Write("E.C", "abc\n");
  frm->chkInclSub->setChecked(true);
  struct Case { const char* spec; Paths rows; };
  const Case cases[] = {
      {"*.TXT, *.DOC", {"A.TXT", "sub/C.TXT", "B.DOC", "sub/D.DOC"}},
      {"*.doc,*.txt", {"B.DOC", "sub/D.DOC", "A.TXT", "sub/C.TXT"}},
      {"*.TXT,A*.*", {"A.TXT", "sub/C.TXT", "A.TXT"}},  // met by two masks: two rows
      {"*.TXT,", {"A.TXT", "sub/C.TXT"}},
      {",*.TXT", {"A.TXT", "sub/C.TXT"}},  // the empty first mask finds nothing
      {" *.c ", {"E.C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    Search("abc", c.spec);
    EXPECT_EQ(RowPaths(), c.rows);
  }
  Search("abc", "*.TXT,A*.*");
  EXPECT_EQ(Summary().rfind(" Found 3 matches in 3 files of 3 searched - elapsed time ", 0), 0u);
}

TEST_F(SearchWindowTest, IncludeSubdirectoriesDecidesWhetherTheWalkGoesDown) {
  Write("top.txt", "abc\n");
  Write("one/mid.txt", "abc\n");
  Write("one/two/deep.txt", "abc\n");
  struct Case { bool subdirectories; const char* start; Paths rows; };
  const Case cases[] = {
      {true, "", {"top.txt", "one/mid.txt", "one/two/deep.txt"}},
      {false, "", {"top.txt"}},
      {false, "one", {"one/mid.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    frm->chkInclSub->setChecked(c.subdirectories);
    Search("abc", "*.txt", c.start);
    EXPECT_EQ(RowPaths(), c.rows);
  }
}

TEST_F(SearchWindowTest, TextAndBinaryBoxesChooseTheKindsSearched) {
  Write("plain.txt", "abc\r\n");
  Write("data.bin", std::string("\x01\x02 abc \0 abc", 12));
  struct Case { bool text, binary; Paths rows; const char* matches; };
  const Case cases[] = {
      {true, true, {"data.bin", "plain.txt"}, "2,1"},
      {true, false, {"plain.txt"}, "1"},
      {false, true, {"data.bin"}, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matches);
    frm->chkTextFiles->setChecked(c.text);
    frm->chkBinaryFiles->setChecked(c.binary);
    Search("abc");
    EXPECT_EQ(RowPaths(), c.rows);
    QStringList counts;
    for (int row = 0; row < frm->lstFiles1->RowCount(); ++row) counts << frm->lstFiles1->Text(row, 2);
    EXPECT_EQ(counts.join(','), c.matches);
  }
  frm->chkTextFiles->setChecked(false);
  frm->chkBinaryFiles->setChecked(false);
  Search("abc");
  EXPECT_EQ(BoxTexts().back(), "No files found");  // every file looked at, none searched
}

TEST_F(SearchWindowTest, AListedRunSearchesOnlyThePreviousRowsAndTheirNamesakesBelow) {
  Write("keep/x.txt", "abc def\n");
  Write("keep/below/x.txt", "def\n");
  Write("keep/caf\xE9.txt", "abc def\n");  // a name that is not UTF-8 must survive the list
  Write("other/y.txt", "def\n");
  frm->chkInclSub->setChecked(false);
  Search("abc", "*.txt", "keep");
  ASSERT_EQ(RowPaths(), (Paths{"keep/caf\xE9.txt", "keep/x.txt"}));

  frm->chkSearchListed->setChecked(true);
  Search("def", "");  // the file specification is not needed
  EXPECT_EQ(RowPaths(), (Paths{"keep/caf\xE9.txt", "keep/x.txt"}));
  EXPECT_EQ(frm->lstFiles2->RowCount(), 2);
  EXPECT_FALSE(frm->chkSearchListed->isChecked());  // one listed run only

  frm->chkSearchListed->setChecked(true);
  frm->chkInclSub->setChecked(true);
  Search("def", "");
  EXPECT_EQ(RowPaths(), (Paths{"keep/caf\xE9.txt", "keep/x.txt", "keep/below/x.txt"}));
}

TEST_F(SearchWindowTest, StopDuringTheFirstMaskAddsNoRowAfterThePress) {
  for (int index = 0; index < 40; ++index) Write("d" + std::to_string(index) + "/f.a", "abc\n");
  Write("last.b", "abc\n");
  frm->chkInclSub->setChecked(true);
  frm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  int rowsAtPress = -1;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (rowsAtPress < 0 && frm->lstFiles1->RowCount() >= 3) {
      rowsAtPress = frm->lstFiles1->RowCount();
      QTest::mouseClick(frm->cmdStop, Qt::LeftButton);  // the real button, over Search
    }
  });
  watcher.start(0);
  Search("abc", "*.A,*.B");
  ASSERT_GE(rowsAtPress, 3);
  EXPECT_EQ(frm->lstFiles1->RowCount(), rowsAtPress);
  const std::string summary = Summary();
  EXPECT_EQ(summary, " Found " + std::to_string(rowsAtPress) + " matches in " +
                         std::to_string(rowsAtPress) + " files of " + std::to_string(rowsAtPress) +
                         " searched - search canceled");
  EXPECT_TRUE(frm->Run()->StopRequested());
}

TEST_F(SearchWindowTest, TheSummaryTakesTheSingularOnlyForOne) {
  struct Case { std::vector<std::pair<const char*, const char*>> files; const char* counts; };
  const Case cases[] = {
      {{{"a.txt", "abc\n"}}, " Found 1 match in 1 file of 1 searched"},
      {{{"a.txt", "abc\nabc\n"}}, " Found 2 matches in 1 file of 1 searched"},
      {{{"a.txt", "abc\n"}, {"b.txt", "zzz\n"}}, " Found 1 match in 1 file of 2 searched"},
      {{{"a.txt", "abc\n"}, {"b.txt", "abc\n"}}, " Found 2 matches in 2 files of 2 searched"},
      {{{"a.txt", "zzz\n"}}, " Found 0 matches in 0 files of 1 searched"},
  };
  const std::regex elapsed(" - elapsed time [0-9]+[.,][0-9] seconds");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts);
    TempDir fresh;
    for (const auto& [name, text] : c.files) std::ofstream(fresh.path() + "/" + name) << text;
    ASSERT_TRUE(frm->Dir1->SetDirectory(fresh.path()));
    frm->cboSearch->setEditText("abc");
    frm->cmdSearchClick();
    const std::string summary = Summary();
    ASSERT_EQ(summary.substr(0, std::string(c.counts).size()), c.counts);
    EXPECT_TRUE(std::regex_match(summary.substr(std::string(c.counts).size()), elapsed)) << summary;
  }
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(SearchWindowTest, TheStatusFollowsTheFilesButIsPaintedAtABoundedRate) {
  constexpr int kFiles = 1000;
  // The run's own thread searches every file, so that the run lasts long
  // enough for the window's events to go through several times (searched
  // ahead, a thousand small files are handed over within one interval).
  frm->settings.Threads = 1;
  for (int index = 0; index < kFiles; ++index) Write("f" + std::to_string(index) + ".txt", "zzz\n");
  Write("zz-last.txt", "abc\n");
  frm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  PaintCounter counter(frm->pnlStatus);
  std::vector<std::string> seen;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] { seen.push_back(Summary()); });
  sampler.start(0);
  QElapsedTimer clock;
  clock.start();
  Search("abc", "*.txt");
  const qint64 elapsedMs = clock.elapsed();
  sampler.stop();

  // Sampled whenever the run lets the window's events through (at most
  // every few milliseconds, not at every file): each time the text names a
  // file of the tree, and it moves on with the run.
  std::set<std::string> searching;
  for (const std::string& text : seen) {
    if (text.rfind(" Searching ", 0) != 0) continue;
    EXPECT_EQ(text.rfind(" Searching " + tree.path() + "/f", 0), 0u) << text;
    searching.insert(text);
  }
  EXPECT_GE(searching.size(), 2u);
  const int bound = 4 + static_cast<int>(elapsedMs / 16) * 2;
  EXPECT_LE(counter.paints, bound) << elapsedMs << " ms";
  EXPECT_LT(counter.paints, kFiles / 2);
  EXPECT_EQ(frm->pnlStatus->text().toStdString(), Summary());  // the summary is painted at once
  EXPECT_EQ(Summary().rfind(" Found 1 match in 1 file of " + std::to_string(kFiles + 1) + " searched", 0), 0u);
}

TEST_F(SearchWindowTest, EveryAcceptedPressPutsItsTextFirstInTheHistory) {
  Write("a.txt", "abc\n");
  Search("abc");
  Search("a.c");
  Search("abc");
  ASSERT_EQ(frm->cboSearch->count(), 3);  // equal entries are not merged
  EXPECT_EQ(frm->cboSearch->itemText(0), "abc");
  EXPECT_EQ(frm->cboSearch->itemText(1), "a.c");
  EXPECT_EQ(frm->cboSearch->currentText(), "abc");
  EXPECT_EQ(frm->SearchText, "abc");

  frm->chkWord->setChecked(true);
  Search("a.c");
  EXPECT_EQ(frm->SearchPattern, "\\<a.c\\>");
  Search("+");  // refused: no entry, but both texts hold the attempt
  EXPECT_EQ(frm->cboSearch->count(), 4);
  EXPECT_EQ(frm->cboSearch->currentText(), "+");
  EXPECT_EQ(frm->SearchText, "+");
  EXPECT_EQ(frm->SearchPattern, "+");
}

TEST_F(SearchWindowTest, EnterInTheSearchTextOrTheFileSpecificationsRunsTheSearch) {
  Write("a.txt", "abc\n");
  Write("b.log", "abc\n");
  frm->show();
  frm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
  // The window opens ready for the search text.
  EXPECT_TRUE(frm->cboSearch->hasFocus());
  ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path()));
  struct Case {
    QWidget* field;
    Qt::Key key;
    const char* spec;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {frm->cboSearch, Qt::Key_Return, "*.txt", {"a.txt"}},
      {frm->txtFilespec, Qt::Key_Enter, "*.log", {"b.log"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    frm->cboSearch->setEditText("abc");
    frm->txtFilespec->setText(c.spec);
    c.field->setFocus();
    QTest::keyClick(QApplication::focusWidget(), c.key);
    EXPECT_EQ(RowPaths(), c.rows);
  }
  EXPECT_EQ(frm->cboSearch->count(), 2);  // one history entry per run
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SearchWindowTest, ASearchPressDuringARunIsIgnored) {
  for (int index = 0; index < 5; ++index) Write("f" + std::to_string(index) + ".txt", "abc\n");
  frm->show();
  frm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
  ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path()));
  frm->cboSearch->setEditText("abc");
  // The accelerator clicks the button after a short press animation.
  QTest::keyClick(frm.get(), Qt::Key_S, Qt::AltModifier);
  for (int waited = 0; frm->cboSearch->count() == 0 && waited < 2000; waited += 20) QTest::qWait(20);
  ASSERT_EQ(frm->cboSearch->count(), 1);  // the accelerator does reach Search

  bool pressed = false;
  QTimer::singleShot(0, [&] {
    pressed = true;
    QTest::keyClick(frm.get(), Qt::Key_S, Qt::AltModifier);
    frm->cmdSearch->click();
    QTest::qWait(300);  // the accelerator's click lands while the run waits here
  });
  Search("abc", "*.txt");
  ASSERT_TRUE(pressed);
  EXPECT_EQ(frm->cboSearch->count(), 2);  // only the press that started the run
  EXPECT_EQ(frm->lstFiles1->RowCount(), 5);
  EXPECT_EQ(Summary().rfind(" Found 5 matches in 5 files of 5 searched - elapsed time ", 0), 0u);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SearchWindowTest, ClosingTheWindowDuringARunStopsItAndClosesWhenItHasUnwound) {
  for (int index = 0; index < 40; ++index) Write("d" + std::to_string(index) + "/f.a", "abc\n");
  frm->chkInclSub->setChecked(true);
  frm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  const std::string tempPath = frm->Globals().TempPath;
  ASSERT_FALSE(tempPath.empty());
  bool folderThereAtClose = false;
  int rowsAtClose = -1;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (rowsAtClose < 0 && frm->lstFiles1->RowCount() >= 3) {
      rowsAtClose = frm->lstFiles1->RowCount();
      frm->close();
      folderThereAtClose = fs::exists(tempPath);
    }
  });
  watcher.start(0);
  Search("abc", "*.A");
  ASSERT_GE(rowsAtClose, 3);
  EXPECT_TRUE(folderThereAtClose);  // nothing was deleted under the running walk
  EXPECT_EQ(frm->lstFiles1->RowCount(), rowsAtClose);
  EXPECT_FALSE(frm->isVisible());
  EXPECT_FALSE(fs::exists(tempPath));
  EXPECT_TRUE(BoxTexts().empty());  // no result box after the window went
}

}  // namespace
}  // namespace gleaner::testing
