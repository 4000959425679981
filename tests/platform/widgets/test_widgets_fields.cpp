// The fields of the Preferences dialog on their own: the spin field's
// reading and pulling to its bounds, the file-name field's browse and exit,
// the font dialog's families and sizes, and the stored colour values.
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "platform/widgets/ChooseDialogs.h"
#include "platform/widgets/FilenameEdit.h"
#include "platform/widgets/SpinEdit.h"
#include "platform/widgets/StoredFont.h"
#include "tests/ui/fixtures.h"
#include "tests/ui/qt_main.h"

namespace gleaner::testing {
namespace {

// Drives each Preferences field directly, without the dialog around it, and reads back what it
// would hand over. LoseFocus sends a focus-out event straight to a widget, so leaving a field can
// be tested with a chosen reason and without moving the real focus. The file-name tests replace
// the browse dialog by a function that records its request and returns a prepared answer. The font
// dialog is built and read through FontDialogChoice without being accepted, and the colour test
// converts in both directions.
void LoseFocus(QWidget* widget, Qt::FocusReason reason = Qt::TabFocusReason) {
  QFocusEvent out(QEvent::FocusOut, reason);
  QApplication::sendEvent(widget, &out);
}

TEST(SpinEdit, TypedTextReadsAsAWholeNumberPulledIntoTheBounds) {
  TestApplication();
  TRxSpinEdit spin;
  spin.SetBounds(1, 2000);
  struct Case {
    const char* typed;
    int value;
  };
  // A fraction is cut off, so 12.7 gives 12, and exponents count: 1e9 is a thousand million,
  // pulled down to 2000. Numbers too long for an int must go to a bound and not wrap. Text that is
  // not wholly a number gives the lower bound, so "12abc" is 1 and not 12.
  const Case cases[] = {
      {"300", 300},      {"2000", 2000}, {"9999", 2000}, {"0", 1},
      {"-5", 1},         {"abc", 1},     {"", 1},        {"12.7", 12},
      {" 77 ", 77},      {"1e9", 2000},  {"99999999999999999999", 2000},
      {"-1e300", 1},     {"nan", 1},     {"12abc", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Sets the inner line edit directly, as typing would leave it, so Value has to cope with text
    // that has not yet been pulled into the bounds.
    spin.findChild<QLineEdit*>()->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(spin.Value(), c.value);
    // Leaving the field shows the value that will be taken.
    LoseFocus(&spin);
    EXPECT_EQ(spin.Text(), QString::number(c.value));
    EXPECT_EQ(spin.Value(), c.value);
  }
}

TEST(SpinEdit, AGivenValueIsPulledToTheNearerBoundAndStepsStayInside) {
  TestApplication();
  TRxSpinEdit spin;
  spin.SetBounds(1, 5000);
  spin.SetValue(9000);
  EXPECT_EQ(spin.Text(), "5000");
  spin.SetValue(-3);
  EXPECT_EQ(spin.Text(), "1");
  // Already at the lower bound, so the step changes nothing. The next one goes 1 + 3 = 4, and
  // later 4999 + 10 stops at 5000.
  spin.stepBy(-1);
  EXPECT_EQ(spin.Value(), 1);
  spin.stepBy(3);
  EXPECT_EQ(spin.Value(), 4);
  spin.SetValue(4999);
  spin.stepBy(10);
  EXPECT_EQ(spin.Value(), 5000);
  // Up/Down keys step too.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&spin, &down);
  EXPECT_EQ(spin.Value(), 4999);
}

class FilenameEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    edit.SetDialogTitle("Choose an Editor");
    edit.SetFilter("Executable files (*)");
    // The chooser is shared by all file-name fields, and setting one returns the one before it.
    // The function captures this fixture, so it must not stay installed after the test.
    previous = TFilenameEdit::SetFileChooser([this](const FileBrowseRequest& request) {
      requests.push_back(request);
      return answer;
    });
  }
  // Puts the earlier chooser back while the fixture's members, which the installed function uses,
  // still exist.
  void TearDown() override { TFilenameEdit::SetFileChooser(std::move(previous)); }

  // Made after the application, which a widget needs first.
  QApplication& application = TestApplication();
  TFilenameEdit edit;
  QString answer;
  std::vector<FileBrowseRequest> requests;
  FileChooser previous;
};

TEST_F(FilenameEditTest, BrowsingPutsTheFullPathQuotedWhenItHoldsABlank) {
  TempDir dir;
  struct Case {
    std::string chosen;  // empty: the dialog was cancelled
    std::string field;
  };
  const std::string plain = dir.path() + "/bin/édit";
  const std::string blank = dir.path() + "/my tools/ed";
  // The rows build on each other: the cancelled browse in the last one must leave the quoted path
  // that the second put there.
  const Case cases[] = {
      {plain, plain},
      {blank, "\"" + blank + "\""},
      {"", "\"" + blank + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    answer = QString::fromStdString(c.chosen);
    edit.BrowseButton()->click();
    EXPECT_EQ(edit.Text().toStdString(), c.field);
  }
  // One request for each click, the cancelled one included.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].title, "Choose an Editor");
  EXPECT_EQ(requests[0].filter, "Executable files (*)");
  EXPECT_EQ(requests[0].owner, edit.window());
  // The button can be clicked but is no stop for the Tab key.
  EXPECT_FALSE(edit.BrowseButton()->focusPolicy() & Qt::TabFocus);
}

TEST_F(FilenameEditTest, LeavingTheFieldForAnotherControlIsAnExitButLeavingTheWindowIsNot) {
  QSignalSpy exits(&edit, &TFilenameEdit::Exited);
  LoseFocus(edit.Edit(), Qt::TabFocusReason);
  LoseFocus(edit.Edit(), Qt::MouseFocusReason);
  EXPECT_EQ(exits.count(), 2);
  // Focus lost to another window or to a popup is not a move to another control, so the count must
  // stay at 2.
  LoseFocus(edit.Edit(), Qt::ActiveWindowFocusReason);
  LoseFocus(edit.Edit(), Qt::PopupFocusReason);
  EXPECT_EQ(exits.count(), 2);
}

TEST(FontDialog, OffersTheInstalledFamiliesAndOnlyTheSizesEightToTwelve) {
  TestApplication();
  const QStringList installed = QFontDatabase::families();
  // The cases below take the first and last family, which an empty list does not have.
  ASSERT_FALSE(installed.isEmpty());
  struct Case {
    FontChoice current;
    FontChoice answer;  // when accepted untouched
  };
  const Case cases[] = {
      {{installed.front(), 9}, {installed.front(), 9}},
      // A stored face that is not installed stays the answer, and a size
      // the dialog does not offer falls back to the design size.
      {{"Fixedsys", 11}, {"Fixedsys", 11}},
      {{"Fixedsys", 30}, {"Fixedsys", 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current.family.toStdString() + " " + std::to_string(c.current.points));
    std::unique_ptr<QDialog> dialog(MakeFontDialog(nullptr, c.current));
    // Shown as the user meets it: the focus lands in the family list.
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // The two lists are found by object name, so renaming them in the dialog breaks this lookup.
    auto* families = dialog->findChild<QListWidget*>("lstFamilies");
    auto* sizes = dialog->findChild<QListWidget*>("lstSizes");
    ASSERT_NE(families, nullptr);
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(families->count(), installed.size());
    QStringList offered;
    for (int row = 0; row < sizes->count(); ++row) offered << sizes->item(row)->text();
    EXPECT_EQ(offered, QStringList({"8", "9", "10", "11", "12"}));
    // Read after the dialog has the focus: merely arriving in the family list must not select a
    // row and so replace a stored face that is missing from it.
    EXPECT_EQ(FontDialogChoice(dialog.get()), c.answer);
    EXPECT_FALSE(families->accessibleName().isEmpty());
    EXPECT_FALSE(sizes->accessibleName().isEmpty());
  }
  std::unique_ptr<QDialog> dialog(MakeFontDialog(nullptr, {"Fixedsys", 11}));
  // The list holds as many rows as there are installed families, so the last row stands for
  // installed.back().
  dialog->findChild<QListWidget*>("lstFamilies")->setCurrentRow(installed.size() - 1);
  // Rows count from 0 and start at size 8, so row 4 is size 12.
  dialog->findChild<QListWidget*>("lstSizes")->setCurrentRow(4);
  EXPECT_EQ(FontDialogChoice(dialog.get()), (FontChoice{installed.back(), 12}));
}

TEST(StoredColor, RedIsTheLowestByte) {
  struct Case {
    int value;
    QColor color;
  };
  // In 0x123456 the lowest byte 0x56 is red, 0x34 green and the highest, 0x12, blue. Its three
  // different bytes would expose a swapped order that the value 0 cannot show.
  const Case cases[] = {
      {0, QColor(0, 0, 0)},
      {255, QColor(255, 0, 0)},
      {0x00ff00, QColor(0, 255, 0)},
      {0xff0000, QColor(0, 0, 255)},
      {0x123456, QColor(0x56, 0x34, 0x12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(StoredColor(c.value), c.color);
    // The way back must give the same number, so storing a colour that was only read changes
    // nothing.
    EXPECT_EQ(ColorValue(c.color), c.value);
  }
  // A hand-written top byte is ignored when shown.
  EXPECT_EQ(StoredColor(static_cast<int>(0xff0000ffu)), QColor(255, 0, 0));
}

}  // namespace
}  // namespace gleaner::testing
