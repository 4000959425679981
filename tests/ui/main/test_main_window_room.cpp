// Every control of the main window whole, inside the window and clear of
// the others, at each size a user gives it: the design size, a screen of
// 800 x 600 (the compact layout), a window of 800 x 600, the least size,
// and a 1920 x 1080 screen; with the search text's note shown and without,
// and with a wider font than the design's.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "platform/widgets/BitButton.h"
#include "ui/prefs_fixture.h"

namespace gleaner::testing {
namespace {

std::string NameOf(const QWidget* widget) { return widget->objectName().toStdString(); }

// The room a control's caption needs, where its kind has one.
int CaptionNeeds(const QWidget* control) {
  if (const auto* button = qobject_cast<const TBitBtn*>(control)) return button->ContentWidth();
  if (qobject_cast<const QCheckBox*>(control)) return control->sizeHint().width();
  if (const auto* label = qobject_cast<const QLabel*>(control); label && !label->wordWrap()) {
    return label->sizeHint().width();
  }
  return 0;
}

// A control's inside: the design lets two frames share an edge pixel
// (the folder tree's and the drive box's) and the panel's right edge stand
// a pixel past the window's.
QRect Inside(QRect rect) { return rect.adjusted(1, 1, -1, -1); }

// What is wrong with the window's controls as they stand: one line per
// control out of the window or its parent, over a sibling, or narrower
// than its caption. Empty: nothing is.
std::vector<std::string> Crowding(const TfrmMain& frm) {
  std::vector<std::string> faults;
  const QRect window = frm.Client->rect();
  for (QWidget* parent : std::initializer_list<QWidget*>{frm.Client, frm.pnlBottom, frm.GroupBox1, frm.GroupBox6}) {
    std::vector<QWidget*> shown;
    for (QWidget* control : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control->isVisibleTo(&frm)) shown.push_back(control);
    }
    for (size_t index = 0; index < shown.size(); ++index) {
      const QWidget* control = shown[index];
      const QRect inWindow(control->mapTo(frm.Client, QPoint()), control->size());
      if (!window.contains(Inside(inWindow))) faults.push_back(NameOf(control) + " leaves the window");
      if (!parent->rect().contains(Inside(control->geometry()))) {
        faults.push_back(NameOf(control) + " leaves " + NameOf(parent));
      }
      if (control->width() < CaptionNeeds(control)) faults.push_back(NameOf(control) + " cuts its caption");
      for (size_t other = index + 1; other < shown.size(); ++other) {
        if (Inside(control->geometry()).intersects(shown[other]->geometry())) {
          faults.push_back(NameOf(control) + " overlaps " + NameOf(shown[other]));
        }
      }
    }
  }
  return faults;
}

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

struct SizeCase {
  const char* name;
  QSize screen;
  QSize outer;  // empty: as the window starts on SCREEN
};

const SizeCase kSizes[] = {
    {"design", {1024, 768}, {}},
    {"compact screen", {800, 600}, {}},
    {"800 x 600 window", {1024, 768}, {800, 600}},
    {"least", {1024, 768}, {200, 150}},
    {"1920 x 1080", {1920, 1080}, {1920, 1080}},
};

class MainWindowRoom : public DialogTest {
 protected:
  void TearDown() override {
    TestApplication().setStyleSheet(QString());
    DialogTest::TearDown();
  }

  // The window on CASE's screen at CASE's size, its note shown or not.
  void MakeAt(const SizeCase& size, bool note) {
    frm = MakeMainWindow(size.screen);
    ShowAndWait(*frm);
    if (!size.outer.isEmpty()) ResizeOuter(*frm, size.outer);
    if (note) QTest::keyClicks(frm->cboSearch->lineEdit(), "pm-runtime");
    ASSERT_EQ(frm->lblHyphenNote->isVisible(), note);
  }
};

TEST_F(MainWindowRoom, EveryControlIsWholeAndClearOfTheOthersAtEverySize) {
  for (const SizeCase& size : kSizes) {
    for (const bool note : {false, true}) {
      SCOPED_TRACE(std::string(size.name) + (note ? ", note shown" : ""));
      MakeAt(size, note);
      EXPECT_EQ(Crowding(*frm), std::vector<std::string>{});
    }
  }
}

TEST_F(MainWindowRoom, AWiderFontAndPaddingFromAStyleSheetCutNoCaption) {
  // As -stylesheet gives it: wider boxes and buttons than the design's font.
  TestApplication().setStyleSheet(QStringLiteral(
      "QCheckBox, QPushButton { font-size: 15px; } QPushButton { padding: 4px 12px; }"
      "QCheckBox::indicator { width: 16px; height: 16px; }"));
  for (const SizeCase& size : {kSizes[0], kSizes[1], kSizes[3]}) {
    SCOPED_TRACE(size.name);
    MakeAt(size, true);
    EXPECT_EQ(Crowding(*frm), std::vector<std::string>{});
    EXPECT_GT(frm->chkLiteral->width(), 201);  // the sheet did widen it
  }
}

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
