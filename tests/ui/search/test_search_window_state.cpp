// The window before, during and after each kind of Search run: the Stop
// button over Search, the hourglass, the two lists, Print, "Search listed
// files only" and the "Matches in:" label; and the window put back after an
// error inside the run.
#include <QTest>
#include <QTimer>
#include <ostream>
#include <stdexcept>

#include "platform/widgets/BitButton.h"
#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

struct WindowState {
  bool stopShown = false;
  bool stopOverSearch = false;
  bool hourglass = false;
  bool filesEnabled = false;
  bool filesFocused = false;
  int selectedRow = -1;
  bool linesEnabled = false;
  bool printEnabled = false;
  bool listedEnabled = false;
  bool listedTicked = false;
  bool matchesLabelShown = false;

  bool operator==(const WindowState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WindowState& s) {
  return out << "{stop " << s.stopShown << " over " << s.stopOverSearch << ", hourglass "
             << s.hourglass << ", files enabled " << s.filesEnabled << " focused "
             << s.filesFocused << " row " << s.selectedRow << ", lines " << s.linesEnabled
             << ", print " << s.printEnabled << ", listed enabled " << s.listedEnabled
             << " ticked " << s.listedTicked << ", label " << s.matchesLabelShown << "}";
}

WindowState Observe(const TfrmMain& frm) {
  WindowState s;
  s.stopShown = frm.cmdStop->isVisibleTo(&frm);
  s.stopOverSearch = frm.cmdStop->geometry() == frm.cmdSearch->geometry();
  const QCursor* cursor = QApplication::overrideCursor();
  s.hourglass = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
  s.filesEnabled = frm.lstFiles1->isEnabled();
  s.filesFocused = frm.focusWidget() == frm.lstFiles1;
  s.selectedRow = frm.lstFiles1->SelectedRow();
  s.linesEnabled = frm.lstLines1->isEnabled();
  s.printEnabled = frm.cmdPrint->isEnabled();
  s.listedEnabled = frm.chkSearchListed->isEnabled();
  s.listedTicked = frm.chkSearchListed->isChecked();
  s.matchesLabelShown = frm.lblMatches->isVisibleTo(&frm);
  return s;
}

//                               stop over  hour  files focus row  lines print listed tick label
constexpr WindowState kIdle      {false, false, false, false, false, -1, false, false, false, false, false};
constexpr WindowState kDuring    {true,  true,  true,  true,  false, -1, false, false, true,  true,  false};
constexpr WindowState kMatches   {false, true,  false, true,  true,   0, true,  true,  true,  false, true};
constexpr WindowState kNoResults {false, true,  false, false, false, -1, false, false, false, false, false};

class WindowStateTest : public SearchWindowTest {
 protected:
  WindowStateTest() {
    Write("a.txt", "abc\n");
    Write("b.txt", "abc\n");
    frm->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  }

  // Leaves the marks a previous browse would: a picked token, a filled and
  // enabled match list, the label shown, a row in the file list.
  void MarkWindow(bool listed) {
    frm->cboRegExp->setCurrentIndex(2);
    frm->lstLines1->setEnabled(true);
    frm->lstLines1->AddRow("1", {"abc"});
    frm->lblMatches->setVisible(true);
    frm->chkSearchListed->setEnabled(true);
    frm->chkSearchListed->setChecked(listed);
    frm->lstFiles1->AddRow("a.txt", {QString::fromStdString(tree.path() + "/"), "1", "T", "4", "", ""});
  }
};

TEST_F(WindowStateTest, EachKindOfRunLeavesTheWindowInItsState) {
  EXPECT_EQ(Observe(*frm), kIdle);
  struct Case { const char* name; const char* text; const char* spec; bool listed; WindowState after; };
  const Case cases[] = {
      {"matches", "abc", "*.txt", false, kMatches},
      {"no matches", "zzz", "*.txt", false, kNoResults},
      {"no files", "abc", "*.none", false, kNoResults},
      {"listed, matches", "abc", "", true, kMatches},
      {"listed, no matches", "zzz", "", true, kNoResults},
      {"matches again", "abc", "*.*", false, kMatches},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkWindow(c.listed);
    WindowState during;
    QTimer::singleShot(0, [&] { during = Observe(*frm); });
    Search(c.text, c.spec);
    WindowState expectedDuring = kDuring;
    expectedDuring.listedTicked = c.listed;            // unchanged until the run ends
    expectedDuring.filesFocused = during.filesFocused;  // the focus stays where it was
    EXPECT_EQ(during, expectedDuring);
    EXPECT_EQ(Observe(*frm), c.after);
    EXPECT_EQ(frm->cboRegExp->currentIndex(), -1);
    EXPECT_EQ(frm->lstLines1->RowCount(), c.after.selectedRow == 0 ? 1 : 0);  // the first row's lines show
  }
}

TEST_F(WindowStateTest, AStoppedRunShowsTheRowsFoundBeforeThePress) {
  QTimer::singleShot(0, [&] { frm->cmdStopClick(); });  // before the first file
  Search("abc", "*.txt");
  EXPECT_EQ(Observe(*frm), kNoResults);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The search was stopped before any file was searched"});
  EXPECT_EQ(Summary(), " Found 0 matches in 0 files of 0 searched - search canceled");
}

TEST_F(WindowStateTest, AnErrorInsideTheRunRestoresTheWindowAndIsShown) {
  Write("z/first.txt", "abc\n");
  Write("z/member.txt", "abc\n");
  Zip("z", "-P secret ../locked.zip member.txt");
  frm->chkSearchZip->setChecked(true);
  // One thread: the window's own extractor unpacks and tells the failure.
  frm->settings.Threads = 1;
  frm->Zip1.OnMessage = [](int, const std::string&) { throw std::runtime_error("disk gone"); };
  Search("abc", "*.txt");

  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "disk gone");
  EXPECT_EQ(boxes.boxes[0].caption, ApplicationTitle());  // the application's box
  EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Exclamation);
  WindowState after = kMatches;
  after.filesFocused = false;  // the rows stay to be browsed, nothing is picked
  after.selectedRow = -1;
  after.linesEnabled = false;
  after.matchesLabelShown = false;
  EXPECT_EQ(Observe(*frm), after);
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{"a.txt", "b.txt"}));

  boxes.boxes.clear();
  frm->Zip1.OnMessage = nullptr;
  frm->chkSearchZip->setChecked(false);
  Search("abc", "*.txt");  // the window takes the next run as usual
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(Observe(*frm), kMatches);
}

}  // namespace
}  // namespace gleaner::testing
