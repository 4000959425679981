// The main window's side of the Settings and the saved searches: loading
// the Settings from the store, the Preferences command, saving the current
// search and opening the saved-search dialog.
#include <QComboBox>
#include <QLineEdit>
#include <QCheckBox>
#include <QStringList>

#include "core/settings/saved_searches.h"
#include "core/settings/settings_store.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SavedSearchStore.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/HintSwitch.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/StoredFont.h"
#include "ui/main/Mainform.h"
#include "ui/prefs/Prefer.h"
#include "ui/prefs/StoreCaption.h"
#include "ui/searches/Searches.h"

namespace gleaner {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The application's own error box, as for an error nothing caught; a box
// about the file itself says so in its caption.
void ShowStoreError(QWidget* owner, const std::string& text, bool aboutTheFile) {
  ShowMessageBox(owner, Text(text), aboutTheFile ? SettingsFileErrorCaption() : QString(),
                 BoxIcon::Exclamation);
}

}  // namespace

// Gathers what went wrong in each part of the read into problems, so the user sees one box rather
// than one for each error. When the key cannot be opened the readers get a null key and still
// return a value, which replaces what the window held. The Preferences dialog calls this again
// after storing, so it has to work on a window already in use.
void TfrmMain::LoadSettings() {
  TRegistry registry;
  const bool open = registry.OpenKeyReadOnly(kSettingsKey);
  QStringList problems;
  // Kept to the end because it also picks the caption: one damage report among several problems
  // gives the whole box the settings file's caption.
  const std::optional<std::string> damage = registry.TakeDamageReport();
  if (damage) problems << Text(*damage);
  LoadedSettings loaded = ReadSettings(open ? &registry.Key() : nullptr);
  for (const std::string& error : loaded.errors) problems << Text(error);
  settings = std::move(loaded.settings);
  std::vector<std::string> archiveErrors;
  archiveOptions = ReadArchiveOptions(open ? &registry.Key() : nullptr, archiveErrors);
  for (const std::string& error : archiveErrors) problems << Text(error);
  std::vector<std::string> skipErrors;
  skipOptions = ReadSkipOptions(open ? &registry.Key() : nullptr, skipErrors);
  for (const std::string& error : skipErrors) problems << Text(error);
  // Only loaded.settings was moved from above; this is a separate member and still holds what was
  // read.
  ExtractPassword = std::move(loaded.ExtractPassword);
  SetHintsShown(settings.ShowHint);
  lstLines1->setFont(StoredFont(Text(settings.MatchFontName), settings.MatchFontSize, FontUse::Fixed));
  if (!problems.isEmpty()) {
    ShowStoreError(this, problems.join(QStringLiteral("\n\n")).toStdString(), damage.has_value());
  }
}

void TfrmMain::SaveSearch1Click() {
  if (cboSearch->currentText().isEmpty() || txtFilespec->text().isEmpty()) {
    ShowMessageBox(this, QStringLiteral("Search text and/ or file specification is blank - cannot save"),
                   QStringLiteral("Error"), BoxIcon::Exclamation);
    return;
  }
  const SavedSearch search{Dir1->Directory(), cboSearch->currentText().toStdString(),
                           txtFilespec->text().toStdString(), OptionLetters(Boxes())};
  // Tested before AddSavedSearch, so a search that cannot be kept never reaches the store.
  if (auto field = RefusedField(search)) {
    ShowMessageBox(this,
                   QStringLiteral("The %1 holds the character U+007F or U+0080, which a saved "
                                  "search cannot keep. The search was not saved.")
                       .arg(Text(*field)),
                   QStringLiteral("Error"), BoxIcon::Exclamation);
    return;
  }
  const SavedSearchWrite written = AddSavedSearch(search);
  // Damage and error are handled apart: damage is reported and the save still counts, while an
  // error returns before the message of success. Both boxes can show, one after the other.
  if (written.damage) ShowStoreError(this, *written.damage, true);
  if (written.error) {
    ShowStoreError(this, *written.error, false);
    return;
  }
  ShowMessageBox(this, QStringLiteral("Search saved"), QStringLiteral("Message"),
                 BoxIcon::Information);
}

void TfrmMain::Preferences1Click() {
  // exec blocks until the dialog closes, so the dialog can live on the stack. Its changes come
  // back through LoadSettings, which its OK button calls on this window.
  TfrmPreferences dialog(*this);
  dialog.exec();
}

void TfrmMain::RetrieveSearch1Click() {
  TfrmSearches dialog(*this);
  dialog.exec();
}

}  // namespace gleaner
