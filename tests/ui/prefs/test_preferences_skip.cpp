// The Preferences "Skip" tab: what the store holds shows, OK stores it under
// its own names and the main window's next search takes it; a date that is
// no real day is refused with the dialog kept open and nothing stored.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/settings/skip_options.h"
#include "platform/widgets/SpinEdit.h"
#include "ui/main/Mainform.h"
#include "ui/prefs/Prefer.h"
#include "ui/prefs_fixture.h"

namespace gleaner::testing {
namespace {

// Checks both ways out of OK: valid entries reach the store and the window's skipOptions together,
// while one bad date holds back the whole set. Both tests type into a real dialog over a window
// made by MakeWindow, then compare the store and the window.
class SkipPreferences : public DialogTest {};

TEST_F(SkipPreferences, ShowsTheStoredValuesAndOKStoresThemForTheNextSearch) {
  // 0x400 is 1024, the number the size field shows. Names left out of the store show as unticked,
  // 0 or empty.
  config.WriteStore(kStoreHead +
                    "\"SkipHidden\"=dword:00000001\n\"ExcludeFolders\"=\"build/\"\n\"MaxSizeKB\"=dword:00000400\n"
                    "\"ModifiedAfter\"=\"2024-01-31\"\n");
  MakeWindow();
  {
    TfrmPreferences dialog(*frm);
    ShowActive(&dialog);
    EXPECT_FALSE(dialog.chkSkipGitIgnored->isChecked());
    EXPECT_FALSE(dialog.chkSkipDotIgnore->isChecked());
    EXPECT_TRUE(dialog.chkSkipHidden->isChecked());
    EXPECT_EQ(dialog.txtExcludeFolders->text(), "build/");
    EXPECT_EQ(dialog.txtMinSizeKB->Text(), "0");
    EXPECT_EQ(dialog.txtMaxSizeKB->Text(), "1024");
    EXPECT_EQ(dialog.txtModifiedAfter->text(), "2024-01-31");
    EXPECT_EQ(dialog.txtModifiedBefore->text(), "");

    dialog.chkSkipGitIgnored->setChecked(true);
    Type(dialog.txtExcludeFolders, QStringLiteral("node_modules/;*.egg-info/"));
    Type(dialog.txtMinSizeKB, QStringLiteral("2"));
    Type(dialog.txtModifiedBefore, QStringLiteral("2024-12-31"));
    dialog.cmdOK->click();
    EXPECT_FALSE(dialog.isVisible());
  }
  // The 1024 and "2024-01-31" were never typed: they come from the store and must pass through OK
  // unchanged beside the new values.
  const SkipOptions stored{true, false, true, "node_modules/;*.egg-info/", 2, 1024, "2024-01-31", "2024-12-31"};
  EXPECT_EQ(frm->skipOptions, stored);
  EXPECT_EQ(StoredValue(kSkipGitIgnoredValue), RegValue::Integer(1));
  EXPECT_EQ(StoredValue(kExcludeFoldersValue), RegValue::String("node_modules/;*.egg-info/"));
  EXPECT_EQ(StoredValue(kModifiedBeforeValue), RegValue::String("2024-12-31"));
}

TEST_F(SkipPreferences, ADateThatIsNoRealDayIsRefusedAndNothingStored) {
  MakeWindow();
  TfrmPreferences dialog(*frm);
  ShowActive(&dialog);
  // 2023 is not a leap year, so the date has the right form but names no day.
  Type(dialog.txtModifiedAfter, QStringLiteral("2023-02-29"));
  // A valid change made along with the bad date; it must not be stored either, which the check on
  // kSkipHiddenValue shows.
  dialog.chkSkipHidden->setChecked(true);
  dialog.cmdOK->click();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_TRUE(recorder.boxes[0].text.contains(QStringLiteral("2023-02-29"))) << recorder.boxes[0].text.toStdString();
  EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.TabSheet6);
  EXPECT_FALSE(StoredValue(kSkipHiddenValue));
  EXPECT_EQ(frm->skipOptions, SkipOptions{});
}

}  // namespace
}  // namespace gleaner::testing
