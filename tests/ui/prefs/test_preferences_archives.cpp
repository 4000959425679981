// The Preferences "Archives" tab: what the store holds shows (a depth out
// of range pulled into 0 - 5, one of the wrong type as the default), OK
// stores it and the main window's next search takes it.
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/settings/archive_options.h"
#include "platform/widgets/SpinEdit.h"
#include "ui/main/Mainform.h"
#include "ui/prefs/Prefer.h"
#include "ui/prefs_fixture.h"

namespace gleaner::testing {
namespace {

class ArchivePreferences : public DialogTest {};

TEST_F(ArchivePreferences, ShowsTheStoredValuesAndOKStoresThemForTheNextSearch) {
  struct Case {
    const char* what;
    std::string store;  // empty: no store file
    const char* shownDepth;
    bool documents;
  };
  const Case cases[] = {
      {"no store: nothing nested, documents as bytes", "", "0", false},
      {"stored", kStoreHead + "\"NestedArchives\"=dword:00000003\n\"SearchDocuments\"=dword:00000001\n", "3", true},
      {"out of range", kStoreHead + "\"NestedArchives\"=dword:00000009\n", "5", false},
      {"of the wrong type", kStoreHead + "\"NestedArchives\"=\"2\"\n\"SearchDocuments\"=\"1\"\n", "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.store.empty()) config.WriteStore(c.store);
    MakeWindow();
    TfrmPreferences dialog(*frm);
    ShowActive(&dialog);
    EXPECT_EQ(dialog.txtNestedArchives->Text(), c.shownDepth);
    EXPECT_EQ(dialog.chkSearchDocuments->isChecked(), c.documents);
    dialog.cmdOK->click();
    EXPECT_EQ(StoredValue(kNestedArchivesValue), RegValue::Integer(QString(c.shownDepth).toInt()));
    EXPECT_EQ(StoredValue(kSearchDocumentsValue), RegValue::Integer(c.documents ? 1 : 0));
  }

  TfrmPreferences dialog(*frm);
  ShowActive(&dialog);
  Type(dialog.txtNestedArchives, QStringLiteral("2"));
  dialog.chkSearchDocuments->setChecked(!dialog.chkSearchDocuments->isChecked());
  dialog.cmdOK->click();
  EXPECT_EQ(frm->archiveOptions, (ArchiveOptions{2, true}));
}

}  // namespace
}  // namespace gleaner::testing
