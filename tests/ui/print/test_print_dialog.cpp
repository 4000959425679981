// The print options dialog: which report Print chooses, and the refusal to
// print the selected file's matches when no file is selected.
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "ui/print/Print.h"
#include "ui/ui_fixture.h"

namespace gleaner::testing {
namespace {

// Works the print options dialog by its own buttons, without a main window or a printer. The
// option ids 0 to 2 serve as the report numbers, and PrintChoice() hands the result back, with -1
// set beforehand to stand for no choice. Whether a file is selected comes from a function given to
// the dialog, so the refusal can be tried both ways. TestApplication() comes before each dialog,
// since Qt widgets need an application object.
TEST(PrintDialog, OffersThreeReportsWithTheFileListChosenAtFirst) {
  TestApplication();
  TfrmPrint dialog;
  EXPECT_EQ(dialog.windowTitle(), "Print");
  EXPECT_EQ(dialog.optPrint->title(), " Print Options ");
  const QStringList captions{"File list only", "Matches for currently selected file",
                             "Matches for all files"};
  for (int index = 0; index < 3; ++index) {
    EXPECT_EQ(dialog.optPrintItems->button(index)->text(), captions[index]);
  }
  EXPECT_EQ(dialog.SelectedOption(), 0);
  EXPECT_EQ(dialog.cmdPrintSetup->text(), "Printer &Setup");
  EXPECT_EQ(dialog.cmdPrint->text(), "&Print");
  EXPECT_EQ(dialog.cmdCancel->text(), "&Cancel");
}

TEST(PrintDialog, EveryControlHasAnAccessibleNameAndDescription) {
  TestApplication();
  TfrmPrint dialog;
  QList<QWidget*> controls{dialog.optPrint, dialog.cmdPrintSetup, dialog.cmdPrint, dialog.cmdCancel};
  for (QAbstractButton* option : dialog.optPrintItems->buttons()) controls << option;
  for (QWidget* control : controls) {
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_FALSE(control->accessibleName().isEmpty());
    EXPECT_FALSE(control->accessibleDescription().isEmpty());
  }
}

TEST(PrintDialog, PrintTakesTheChosenReportUnlessItNeedsAMissingSelection) {
  struct Case { int option; bool fileSelected; int choice; bool closes; };
  for (const Case& c : {Case{0, false, 0, true}, Case{1, true, 1, true}, Case{1, false, -1, false},
                        Case{2, false, 2, true}}) {
    // Gives each case its own number: 11 is option 1 with a file selected, 10 the same without.
    SCOPED_TRACE(c.option * 10 + c.fileSelected);
    BoxRecorder recorder;
    TestApplication();
    TfrmPrint dialog;
    dialog.SetSelectedFileTest([&c] { return c.fileSelected; });
    dialog.optPrintItems->button(c.option)->setChecked(true);
    // Set before showing, so a refused Print is seen to leave it alone.
    dialog.SetPrintChoice(-1);
    dialog.show();
    dialog.cmdPrint->click();
    EXPECT_EQ(dialog.PrintChoice(), c.choice);
    // Only the refused case stays open, so the user can pick another report.
    EXPECT_EQ(dialog.isVisible(), !c.closes);
    if (c.closes) {
      EXPECT_TRUE(recorder.boxes.empty());
      continue;
    }
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "No file is currently selected");
    EXPECT_EQ(recorder.boxes[0].caption, "Error");
    EXPECT_EQ(recorder.boxes[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(recorder.boxes[0].owner, &dialog);
  }
}

TEST(PrintDialog, CancelClosesWithoutAChoiceAndTheLastOptionStays) {
  TestApplication();
  TfrmPrint dialog;
  dialog.optPrintItems->button(2)->setChecked(true);
  dialog.SetPrintChoice(-1);
  dialog.show();
  dialog.cmdCancel->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.PrintChoice(), -1);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // Shown again after Cancel: the choice was dropped, but the button checked before is still
  // checked.
  dialog.show();
  EXPECT_EQ(dialog.SelectedOption(), 2);
}

}  // namespace
}  // namespace gleaner::testing
