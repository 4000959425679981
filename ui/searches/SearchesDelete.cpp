// Delete in the Retrieve Search list: the selected saved search is removed
// from the store after the user confirms it, and the list is read again.
#include <QKeyEvent>

#include "platform/registry/SavedSearchStore.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "ui/prefs/StoreCaption.h"
#include "ui/searches/Searches.h"

namespace gleaner {

void TfrmSearches::ConnectDelete() {
  connect(lstSearches, &TListView::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Delete) DeleteSelected();
  });
}

void TfrmSearches::DeleteSelected() {
  const int row = lstSearches->SelectedRow();
  if (row < 0 || row >= static_cast<int>(searches_.size())) return;
  const SavedSearch search = searches_[static_cast<size_t>(row)];
  const QString question =
      QStringLiteral("Delete the saved search for \"%1\" in %2?")
          .arg(QString::fromStdString(search.SearchText), QString::fromStdString(search.Directory));
  if (ShowMessageBox(this, question, QStringLiteral("Message"), BoxIcon::Question,
                     BoxButtons::YesNo) != BoxAnswer::Yes) {
    return;
  }
  const SavedSearchWrite written = RemoveSavedSearch(search);
  if (written.error || written.damage) {
    ShowMessageBox(this, QString::fromStdString(written.error ? *written.error : *written.damage),
                   written.error ? QString() : SettingsFileErrorCaption(), BoxIcon::Exclamation);
  }
  FormActivate();
  lstSearches->SelectRow(std::min(row, lstSearches->RowCount() - 1));
}

}  // namespace gleaner
