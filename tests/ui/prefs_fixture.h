// The Preferences and Retrieve Search dialogs over a main window, on a real
// store file in a configuration folder of the test's own: open a dialog the
// way a user sees it (shown and active, so focus moves between its fields),
// type into a field and leave it, and read back what the store holds.
#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/widgets/HintSwitch.h"
#include "tests/platform/registry/store_fixture.h"
#include "ui_fixture.h"

namespace gleaner::testing {

inline const std::string kStoreHead = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n";

// The value NAME as the store file holds it now, or nothing.
inline std::optional<RegValue> StoredValue(std::string_view name) {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(kSettingsKey)) return std::nullopt;
  const RegValue* value = registry.Key().Find(name);
  if (value == nullptr) return std::nullopt;
  return *value;
}

// Shows DIALOG and makes it the active window, as exec() would.
inline void ShowActive(QWidget* dialog) {
  dialog->show();
  dialog->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
}

// Replaces FIELD's text by typing, the focus in it.
inline void Type(QWidget* field, const QString& text) {
  field->setFocus(Qt::TabFocusReason);
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
    spin->selectAll();
  } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
    edit->selectAll();
  }
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

// Moves the focus from wherever it is to NEXT, as Tab or a click would.
inline void FocusTo(QWidget* next) {
  next->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
}

// PATH set to VALUE while the object lives.
class PathSetting {
 public:
  explicit PathSetting(const std::string& value) {
    if (const char* old = std::getenv("PATH")) old_ = old;
    ::setenv("PATH", value.c_str(), 1);
  }
  ~PathSetting() {
    if (old_) {
      ::setenv("PATH", old_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  PathSetting(const PathSetting&) = delete;
  PathSetting& operator=(const PathSetting&) = delete;

 private:
  std::optional<std::string> old_;
};

// A main window with its Settings loaded from the test's store (written
// first by the test when it wants one), every message box recorded.
class DialogTest : public ::testing::Test {
 protected:
  void TearDown() override { SetHintsShown(true); }
  // Makes the main window and loads the Settings, as showing it does.
  void MakeWindow() {
    frm = MakeMainWindow();
    frm->LoadSettings();
  }

  ConfigFolder config;
  BoxRecorder recorder;
  std::unique_ptr<TfrmMain> frm;
};

}  // namespace gleaner::testing
