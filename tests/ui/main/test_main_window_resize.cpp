// The main window at any size: the lists grow and share the height as the
// split bar says, the bottom panel and status line stay at the bottom, the
// design layout comes back exactly at the design size; and what a closed
// window leaves in the store for the next one (place, size, split, columns,
// and the session when the Preferences box asks for it).
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "core/layout/lists_layout.h"
#include "core/settings/window_state.h"
#include "platform/widgets/BitButton.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/DriveComboBox.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/SplitBar.h"
#include "ui/prefs/Prefer.h"
#include "ui/prefs_fixture.h"

namespace gleaner::testing {
namespace {

struct Geometry {
  QRect files, label, split, lines, bottom, status;
  int directoryColumn;  // the file list's column that takes the extra width
  int lastFileColumn;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};

Geometry GeometryOf(const TfrmMain& frm) {
  return {frm.lstFiles1->geometry(), QRect(frm.lblMatches->pos(), QSize()), frm.splLists->geometry(),
          frm.lstLines1->geometry(), frm.pnlBottom->geometry(), frm.pnlStatus->geometry(),
          frm.lstFiles1->columnWidth(1), frm.lstFiles1->columnWidth(5)};
}

void ShowAndWait(TfrmMain& frm) {
  frm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
}

void ResizeClient(TfrmMain& frm, QSize client) {
  frm.resize(client + (frm.size() - frm.Client->size()));
  QApplication::processEvents();
  ASSERT_EQ(frm.Client->size(), client);
}

// A press on the bar, a move of DY, a release, as a mouse does them.
void DragBar(TSplitBar* bar, int dy) {
  const QPointF local(bar->width() / 2.0, bar->height() / 2.0);
  const QPointF global = bar->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(bar, &press);
  const QPointF to = global + QPointF(0, dy);
  QMouseEvent move(QEvent::MouseMove, local + QPointF(0, dy), to, Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(bar, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, local + QPointF(0, dy), to, Qt::LeftButton,
                      Qt::NoButton, {});
  QApplication::sendEvent(bar, &release);
}

class MainWindowResize : public DialogTest {};

TEST_F(MainWindowResize, ListsGrowWithTheWindowAndComeBackToTheDesignExactly) {
  frm = MakeMainWindow();
  ShowAndWait(*frm);
  const Geometry design = GeometryOf(*frm);
  EXPECT_EQ(design.split.top(), 193);  // in the gap under the file list
  EXPECT_LE(design.split.bottom(), 200);

  ResizeClient(*frm, {1920, 1040});
  const Geometry large = GeometryOf(*frm);
  const int extraWidth = 1920 - 914, extraHeight = 1040 - 651;
  EXPECT_EQ(large.files.width(), 914 + extraWidth);
  EXPECT_EQ(large.lines.width(), 914 + extraWidth);
  const int stripTaller = extraHeight / 4;  // what the folder tree takes of it
  EXPECT_EQ(large.files.height() + large.lines.height(), 193 + 215 + extraHeight - stripTaller);
  // The lists keep their proportion of the height.
  EXPECT_NEAR(large.files.height() * 215.0 / large.lines.height(), 193, 2);
  EXPECT_EQ(large.label.top(), large.files.bottom() + 1 + 8);
  EXPECT_EQ(large.lines.top(), large.files.bottom() + 1 + 31);
  EXPECT_EQ(large.bottom, QRect(0, 441 + extraHeight - stripTaller, 915 + extraWidth, 180 + stripTaller));
  EXPECT_EQ(large.status.bottom(), 1039);
  EXPECT_EQ(large.status.width(), 1920);  // the status line spans the client
  // The paths take the room a wide window gives; the other columns keep theirs.
  EXPECT_EQ(large.directoryColumn, 307 + extraWidth);
  EXPECT_EQ(large.lastFileColumn, 130);
  EXPECT_EQ(frm->lstLines1->horizontalHeader()->length(), frm->lstLines1->viewport()->width());
  // The controls right of the folder tree move over by what it widened.
  EXPECT_EQ(frm->cmdSearch->geometry(), QRect(680 + extraWidth / 3, 27, 99, 49));

  ResizeClient(*frm, {914, 651});
  EXPECT_EQ(GeometryOf(*frm), design);
  EXPECT_EQ(frm->lstLines1->horizontalHeader()->length(), frm->lstLines1->viewport()->width());
}

struct StripGeometry {
  QRect tree, drive, search, options;
  friend bool operator==(const StripGeometry&, const StripGeometry&) = default;
};

StripGeometry StripOf(const TfrmMain& frm) {
  return {frm.Dir1->geometry(), frm.Drive1->geometry(), frm.cboSearch->geometry(), frm.GroupBox6->geometry()};
}

TEST_F(MainWindowResize, TheFolderTreeGrowsWithALargeWindowAndIsTheDesignOneOtherwise) {
  frm = MakeMainWindow();
  ShowAndWait(*frm);
  const StripGeometry design = StripOf(*frm);
  EXPECT_EQ(design.tree, QRect(1, 5, 220, 148));
  EXPECT_EQ(design.drive, QRect(1, 152, 220, 22));

  ResizeClient(*frm, {1920, 1040});
  const StripGeometry large = StripOf(*frm);
  EXPECT_GT(large.tree.width(), 2 * design.tree.width());
  EXPECT_GT(large.tree.height(), design.tree.height() + 50);
  EXPECT_EQ(large.tree.topLeft(), design.tree.topLeft());
  // The drive box stays under the tree, as wide; the fields keep their gap to it.
  EXPECT_EQ(large.drive, QRect(1, large.tree.bottom(), large.tree.width(), 22));
  EXPECT_EQ(large.search.left() - large.tree.right(), design.search.left() - design.tree.right());
  EXPECT_EQ(large.options.topLeft() - large.search.topLeft(), design.options.topLeft() - design.search.topLeft());
  // The panel holds all of it, still above the status line.
  EXPECT_LE(large.drive.bottom(), frm->pnlBottom->height() - 1);
  EXPECT_EQ(frm->pnlBottom->geometry().bottom() + 1, frm->pnlStatus->y());
  EXPECT_EQ(frm->pnlStatus->geometry().bottom(), 1039);
  // The split bar drags within the lists the strip left.
  DragBar(frm->splLists, 5000);
  EXPECT_EQ(frm->lstLines1->height(), kMinListHeight);
  EXPECT_EQ(frm->pnlBottom->y() - frm->lstLines1->geometry().bottom(), 441 - 438);

  ResizeClient(*frm, frm->Client->minimumSize());  // the compact size
  EXPECT_EQ(StripOf(*frm), design);
  ResizeClient(*frm, {914, 651});
  EXPECT_EQ(StripOf(*frm), design);
}

TEST_F(MainWindowResize, TheWindowGoesDownToTheCompactSizeAndTheListsGiveUpTheirHeightFirst) {
  frm = MakeMainWindow();
  ShowAndWait(*frm);
  // Half a 1366-pixel screen, and far less: never under the compact layout's 800 x 575.
  const QSize frame = frm->frameGeometry().size() - frm->size();
  for (const QSize asked : {QSize(683, 700), QSize(400, 300)}) {
    SCOPED_TRACE(asked.width());
    frm->resize(asked - frame);
    QApplication::processEvents();
    // At least the compact width, or as wide as the panel's controls reach.
    EXPECT_GE(frm->frameGeometry().width(), 800);
    EXPECT_LT(frm->frameGeometry().width(), 914);
    EXPECT_EQ(frm->frameGeometry().height(), std::max(asked.height(), 575));
    const Geometry small = GeometryOf(*frm);
    EXPECT_GE(small.files.height(), kMinListHeight);
    EXPECT_GE(small.lines.height(), kMinListHeight);
    EXPECT_GE(small.bottom.height(), 180);  // the controls keep their panel
    EXPECT_EQ(frm->Dir1->width(), 220);     // narrower than the design: so is the tree
    EXPECT_EQ(small.status.bottom(), frm->Client->height() - 1);
    EXPECT_EQ(small.files.width(), frm->Client->width());
    // Every button and box of the panel is still inside the window.
    for (QWidget* control : frm->pnlBottom->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!control->isVisibleTo(frm.get())) continue;
      SCOPED_TRACE(control->objectName().toStdString());
      EXPECT_LE(frm->pnlBottom->mapTo(frm->Client, control->geometry().bottomRight()).x(), frm->Client->width());
    }
  }
  ResizeClient(*frm, {914, 651});
  EXPECT_EQ(frm->lstFiles1->geometry(), QRect(0, 0, 914, 193));
}

TEST_F(MainWindowResize, TheSplitBarMovesTheBoundaryByMouseAndByKeys) {
  frm = MakeMainWindow();
  ShowAndWait(*frm);
  DragBar(frm->splLists, 50);
  EXPECT_EQ(frm->lstFiles1->height(), 243);
  EXPECT_EQ(frm->lstLines1->height(), 165);
  EXPECT_EQ(frm->lstLines1->y(), 224 + 50);
  EXPECT_EQ(frm->splLists->y(), 193 + 50);

  frm->splLists->setFocus();
  QTest::keyClick(frm->splLists, Qt::Key_Up);
  EXPECT_EQ(frm->lstFiles1->height(), 243 - TSplitBar::kKeyStep);

  // Neither list can be dragged away.
  DragBar(frm->splLists, 5000);
  EXPECT_EQ(frm->lstLines1->height(), kMinListHeight);
  EXPECT_EQ(frm->pnlBottom->y(), 441);
}

TEST_F(MainWindowResize, ASecondWindowComesBackWithThePlaceSizeSplitAndColumnsOfTheFirst) {
  frm = MakeMainWindow();
  ShowAndWait(*frm);
  ResizeClient(*frm, {1400, 900});
  frm->move(40, 30);
  DragBar(frm->splLists, 60);
  frm->lstFiles1->setColumnWidth(0, 321);
  const Geometry before = GeometryOf(*frm);
  const QRect place = frm->geometry();
  frm->close();

  auto second = MakeMainWindow();
  ShowAndWait(*second);
  QApplication::processEvents();
  EXPECT_EQ(second->geometry().size(), place.size());
  EXPECT_EQ(second->Client->size(), QSize(1400, 900));
  EXPECT_EQ(GeometryOf(*second), before);
  EXPECT_EQ(second->lstFiles1->columnWidth(0), 321);
  ASSERT_TRUE(StoredValue("WindowLeft").has_value());
  EXPECT_EQ(StoredValue("WindowLeft")->integer, static_cast<uint32_t>(place.x()));
}

TEST_F(MainWindowResize, StoredValuesOutOfBoundsAreLeftOutAndTheDesignStands) {
  config.WriteStore(kStoreHead +
                    "\"WindowLeft\"=dword:00000000\n\"WindowTop\"=dword:00000000\n"
                    "\"WindowWidth\"=dword:7fffffff\n\"WindowHeight\"=dword:00000300\n"
                    "\"SplitFiles\"=dword:ffffffff\n\"SplitMatches\"=dword:00000010\n"
                    "\"FileColumns\"=\"1,2,3\"\n");
  frm = MakeMainWindow();
  ShowAndWait(*frm);
  EXPECT_EQ(frm->Client->size(), QSize(914, 651));
  EXPECT_EQ(frm->lstFiles1->geometry(), QRect(0, 0, 914, 193));
  EXPECT_EQ(frm->lstFiles1->columnWidth(0), 250);
  EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(MainWindowResize, APlaceOnNoScreenKeepsTheSizeAtTheDesignPlace) {
  config.WriteStore(kStoreHead +
                    "\"WindowLeft\"=dword:00005000\n\"WindowTop\"=dword:00005000\n"
                    "\"WindowWidth\"=dword:00000500\n\"WindowHeight\"=dword:00000320\n");
  frm = MakeMainWindow();
  ShowAndWait(*frm);
  EXPECT_EQ(frm->pos(), QPoint(0, 0));
  EXPECT_EQ(frm->size(), QSize(0x500, 0x320));
}

// The session as a user left it: a folder, boxes, specifications, searches.
void LeaveASession(TfrmMain& frm, const std::string& folder) {
  ASSERT_TRUE(frm.Dir1->SetDirectory(folder));
  frm.chkTextFiles->setChecked(false);
  frm.chkCase->setChecked(true);
  frm.chkInclSub->setChecked(true);
  frm.txtFilespec->setText(QStringLiteral("*.cpp,*.h"));
  for (const char* typed : {"alpha", "beta", "alpha", "gamma"}) frm.cboSearch->insertItem(0, typed);
}

TEST_F(MainWindowResize, TheSessionComesBackOnlyWhenThePreferencesBoxIsOn) {
  TempDir tree;
  const std::string folder = tree.Make("work");
  for (const bool remember : {false, true}) {
    SCOPED_TRACE(remember);
    config.WriteStore(kStoreHead + "\"RememberSession\"=dword:0000000" + (remember ? "1" : "0") + "\n");
    frm = MakeMainWindow();
    ShowAndWait(*frm);
    LeaveASession(*frm, folder);
    frm->close();
    frm.reset();

    auto next = MakeMainWindow();
    ShowAndWait(*next);
    if (!remember) {
      EXPECT_EQ(next->Dir1->Directory(), QDir::homePath().toStdString());
      EXPECT_TRUE(next->chkTextFiles->isChecked());
      EXPECT_FALSE(next->chkCase->isChecked());
      EXPECT_EQ(next->txtFilespec->text(), "*.*");
      EXPECT_EQ(next->cboSearch->count(), 0);
      continue;
    }
    EXPECT_EQ(next->Dir1->Directory(), folder);
    EXPECT_FALSE(next->chkTextFiles->isChecked());
    EXPECT_TRUE(next->chkBinaryFiles->isChecked());
    EXPECT_TRUE(next->chkCase->isChecked());
    EXPECT_TRUE(next->chkInclSub->isChecked());
    EXPECT_FALSE(next->chkWord->isChecked());
    EXPECT_EQ(next->txtFilespec->text(), "*.cpp,*.h");
    QStringList history;
    for (int index = 0; index < next->cboSearch->count(); ++index) history << next->cboSearch->itemText(index);
    EXPECT_EQ(history, QStringList({"gamma", "alpha", "beta"}));  // newest first, merged
  }
}

TEST_F(MainWindowResize, ThePreferencesBoxIsOffAtFirstAndOKStoresIt) {
  MakeWindow();
  for (const bool expected : {false, true}) {
    TfrmPreferences dialog(*frm);
    ShowActive(&dialog);
    EXPECT_EQ(dialog.chkRemember->isChecked(), expected);
    if (!expected) {
      dialog.chkRemember->click();
      dialog.cmdOK->click();
      ASSERT_TRUE(StoredValue(kRememberValue).has_value());
      EXPECT_EQ(StoredValue(kRememberValue)->integer, 1u);
    }
  }
}

}  // namespace
}  // namespace gleaner::testing
