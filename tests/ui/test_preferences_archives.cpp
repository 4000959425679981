// The Preferences "Archives" tab: what the store holds shows (a depth out
// of range pulled into 0 - 5, one of the wrong type as the default), OK
// stores it and the main window's next search takes it.
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/settings/archive_options.h"
#include "platform/widgets/SpinEdit.h"
#include "prefs_fixture.h"
#include "ui/Mainform.h"
#include "ui/Prefer.h"

namespace gleaner::testing {
namespace {

class ArchivePreferences : public DialogTest {};

TEST_F(ArchivePreferences, ShowsTheStoredValuesAndOKStoresThemForTheNextSearch) {
  struct Case {
    const char* what;
    std::string store;  // empty: no store file
    const char* shownDepth;
  };
  const Case cases[] = {
      {"no store: nothing nested", "", "0"},
      {"stored", kStoreHead + "\"NestedArchives\"=dword:00000003\n", "3"},
      {"out of range", kStoreHead + "\"NestedArchives\"=dword:00000009\n", "5"},
      {"of the wrong type", kStoreHead + "\"NestedArchives\"=\"2\"\n", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.store.empty()) config.WriteStore(c.store);
    MakeWindow();
    TfrmPreferences dialog(*frm);
    ShowActive(&dialog);
    EXPECT_EQ(dialog.txtNestedArchives->Text(), c.shownDepth);
    dialog.cmdOK->click();
    EXPECT_EQ(StoredValue(kNestedArchivesValue), RegValue::Integer(QString(c.shownDepth).toInt()));
  }

  TfrmPreferences dialog(*frm);
  ShowActive(&dialog);
  Type(dialog.txtNestedArchives, QStringLiteral("2"));
  dialog.cmdOK->click();
  EXPECT_EQ(frm->archiveOptions, (ArchiveOptions{2}));
}

}  // namespace
}  // namespace gleaner::testing
