// Program start: the refused 640-pixel screen, the splash's place and
// removal, the folder a first start opens at, and the layout the main
// window takes on each screen.
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>

#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/ListView.h"
#include "tests/platform/registry/store_fixture.h"
#include "ui/print/Print.h"
#include "ui/shell/About.h"
#include "ui/shell/Placement.h"
#include "ui/shell/Startup.h"
#include "ui/ui_fixture.h"

namespace gleaner::testing {
namespace {

// Starts the program through StartGleaner on a given screen size and checks which windows exist,
// which are visible and where they lie. Every start gets a fresh GleanerWindows for the call to
// fill, so a refused start shows as null pointers in it. Message boxes are collected by a
// BoxRecorder made before the start and compared afterwards. The layout cases run one
// parameterised test per screen and compare exact pixel positions for the compact and the design
// layout.
std::vector<int> ColumnWidths(const TListView* list, int count) {
  std::vector<int> widths;
  for (int column = 0; column < count; ++column) widths.push_back(list->columnWidth(column));
  return widths;
}

QWidgetList VisibleWindows() {
  QWidgetList visible;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) visible << window;
  }
  return visible;
}

TEST(Startup, ScreenExactly640WideIsRefusedWithAPlainBoxAndNoWindow) {
  BoxRecorder recorder;
  GleanerWindows windows;
  EXPECT_FALSE(StartGleaner(ScreenOf({640, 480}), windows));
  ASSERT_EQ(recorder.boxes.size(), 1u);
  const MessageBoxRequest& box = recorder.boxes.front();
  EXPECT_EQ(box.caption, "Gleaner");
  EXPECT_EQ(box.icon, BoxIcon::None);
  EXPECT_EQ(box.buttons, BoxButtons::Ok);
  // The refusal comes before a main window is made, so there is none to own the box.
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_EQ(box.text,
            "Gleaner has detected that your video resolution\nis set to 640 x 480.  It requires "
            "the resolution to be set at 800 x 600 \nor higher in order to run.  Please change "
            "your resolution using\nControl Panel/Display/Settings then start the program again.");
  EXPECT_EQ(windows.frmMain, nullptr);
  EXPECT_EQ(windows.frmAbout, nullptr);
  EXPECT_TRUE(VisibleWindows().isEmpty());
}

// The widths on either side of 640 start normally, and 1024 x 640 shows that a height of 640 does
// not count.
TEST(Startup, OnlyAWidthOfExactly640IsRefused) {
  for (QSize screen : {QSize(639, 480), QSize(641, 480), QSize(1024, 640)}) {
    SCOPED_TRACE(screen.width());
    BoxRecorder recorder;
    GleanerWindows windows;
    EXPECT_TRUE(StartGleaner(ScreenOf(screen), windows));
    EXPECT_TRUE(recorder.boxes.empty());
  }
}

TEST(Startup, MakesTheKeptWindowsAndShowsTheMainOneWithoutTheSplash) {
  GleanerWindows windows;
  QElapsedTimer timer;
  timer.start();
  ASSERT_TRUE(StartGleaner(ScreenOf({1024, 768}), windows));
  // The timer starts before the call, so StartGleaner itself has to take the 200 ms; it may not
  // return with the splash still waiting.
  EXPECT_GE(timer.elapsed(), 200);  // the splash stays up at least this long
  ASSERT_NE(windows.frmMain, nullptr);
  ASSERT_NE(windows.frmAbout, nullptr);
  ASSERT_NE(windows.frmPrint, nullptr);
  EXPECT_TRUE(windows.frmMain->isVisible());
  EXPECT_FALSE(windows.frmMain->HasSplash());
  EXPECT_FALSE(windows.frmAbout->isVisible());
  EXPECT_FALSE(windows.frmPrint->isVisible());
  EXPECT_EQ(ApplicationTitle(), "Gleaner");
  // Comparing the whole list also catches a splash or other top-level window left on the screen.
  EXPECT_EQ(VisibleWindows(), QWidgetList{windows.frmMain.get()});
}

TEST(Startup, AFirstStartOpensAtTheHomeFolderOrTheRootWhenThereIsNone) {
  const QByteArray home = qgetenv("HOME");
  TempDir folder;
  const std::string there = folder.Make("me");
  // The second folder is never made, so a HOME that is set but names nothing has to open "/".
  for (const auto& [given, opened] : {std::pair{there, there}, std::pair{there + "/gone", std::string("/")}}) {
    SCOPED_TRACE(given);
    qputenv("HOME", QByteArray::fromStdString(given));
    GleanerWindows windows;
    ASSERT_TRUE(StartGleaner(ScreenOf({1024, 768}), windows));
    EXPECT_EQ(windows.frmMain->Dir1->Directory(), opened);
  }
  qputenv("HOME", home);
}

TEST(Startup, CentringTakesIntegerHalvesOfScreenAndWindow) {
  EXPECT_EQ(CentredPosition({1024, 768}, {400, 157}), QPoint(312, 306));
  // 1024/2 - 401/2 = 312, not (1024 - 401)/2 = 311.
  EXPECT_EQ(CentredPosition({1024, 768}, {401, 157}), QPoint(312, 306));
  // Both sizes are odd here: 800/2 - 367/2 = 400 - 183 = 217 and 600/2 - 181/2 = 300 - 90 = 210,
  // where halving the difference would give 216 and 209.
  EXPECT_EQ(CentredPosition({800, 600}, {367, 181}), QPoint(217, 210));
}

struct LayoutCase {
  QSize screen;
  bool compact;
};

// GoogleTest finds this by argument type and uses it to print the parameter of a failing case.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.screen.width() << "x" << c.screen.height() << (c.compact ? " compact" : " design");
}

class StartupLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(StartupLayout, CompactOnScreensExactly800WideOrExactly600High) {
  // A store of its own: a window closed earlier in the same program keeps
  // its size, which a start would bring back.
  ConfigFolder config;
  GleanerWindows windows;
  ASSERT_TRUE(StartGleaner(ScreenOf(GetParam().screen), windows));
  TfrmMain& frm = *windows.frmMain;
  const int clientHeight = frm.Client->height();
  if (GetParam().compact) {
    EXPECT_EQ(frm.frameGeometry().size(), QSize(800, 575));
    EXPECT_EQ(frm.frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(frm.lstFiles1->geometry(), QRect(0, 0, 790, 140));
    // These equal the design widths below times 790/914 with the fraction dropped: 250 gives 216,
    // 70 gives 60.
    EXPECT_EQ(ColumnWidths(frm.lstFiles1, 6), (std::vector<int>{216, 265, 60, 43, 70, 112}));
    EXPECT_EQ(frm.lblMatches->pos(), QPoint(8, 146));
    EXPECT_EQ(frm.lstLines1->geometry(), QRect(0, 166, 790, 140));
    EXPECT_EQ(frm.lstLines1->columnWidth(0), 45);
    EXPECT_EQ(frm.pnlBottom->geometry(), QRect(0, 309, 792, 180));
    EXPECT_EQ(frm.pnlStatus->geometry(), QRect(0, clientHeight - 32, frm.Client->width(), 32));
  } else {
    EXPECT_EQ(frm.Client->size(), QSize(914, 651));
    EXPECT_EQ(frm.lstFiles1->geometry(), QRect(0, 0, 914, 193));
    EXPECT_EQ(ColumnWidths(frm.lstFiles1, 6), (std::vector<int>{250, 307, 70, 50, 81, 130}));
    EXPECT_EQ(frm.lstLines1->geometry(), QRect(0, 224, 914, 215));
    EXPECT_EQ(frm.pnlBottom->geometry(), QRect(0, 441, 915, 180));
    // The panels meet without a gap: pnlBottom ends at 441 + 180 = 621, and 621 + 30 is the client
    // height of 651.
    EXPECT_EQ(frm.pnlStatus->geometry(), QRect(0, 621, 914, 30));
  }
}

// 1024 x 600 is compact by its height alone and 800 x 480 by its width alone, so the two
// conditions are tested apart.
INSTANTIATE_TEST_SUITE_P(Screens, StartupLayout,
                         ::testing::Values(LayoutCase{{800, 600}, true},
                                           LayoutCase{{1024, 600}, true},
                                           LayoutCase{{800, 480}, true},
                                           LayoutCase{{1024, 768}, false},
                                           LayoutCase{{1280, 1024}, false}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           // Test names must be unique within the suite; 800 and 1024 each occur
                           // twice as a width, so the height has to be part of the name.
                           return std::to_string(info.param.screen.width()) + "x" +
                                  std::to_string(info.param.screen.height());
                         });

}  // namespace
}  // namespace gleaner::testing
