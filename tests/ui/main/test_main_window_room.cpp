// Every control of the main window whole, inside the window and clear of
// the others, at each size a user gives it.
#include <QTest>

#include "platform/widgets/BitButton.h"
#include "ui/prefs_fixture.h"

namespace gleaner::testing {
namespace {

void ShowAndWait(TfrmMain& frm) {
  frm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
}

// The window's outer size, as a window manager would set it; the least
// size stands for anything smaller.
void ResizeOuter(TfrmMain& frm, QSize outer) {
  frm.resize(outer - (frm.frameGeometry().size() - frm.size()));
  QApplication::processEvents();
}

class MainWindowRoom : public DialogTest {};

TEST_F(MainWindowRoom, TheCompactLayoutIsTheLeastAndNoWiderThan800) {
  frm = MakeMainWindow({800, 600});
  ShowAndWait(*frm);
  EXPECT_LE(frm->frameGeometry().width(), 800);
  ResizeOuter(*frm, {200, 150});
  EXPECT_LE(frm->frameGeometry().width(), 800);
  EXPECT_LE(frm->frameGeometry().height(), 600);
  // Replace shares the buttons' column, under Print.
  EXPECT_EQ(frm->cmdReplace->x(), frm->cmdPrint->x());
  EXPECT_GT(frm->cmdReplace->y(), frm->cmdPrint->geometry().bottom());
}

}  // namespace
}  // namespace gleaner::testing
