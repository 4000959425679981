// TfrmSearches: the Retrieve Search dialog. It lists the saved searches,
// newest first, and puts the chosen one's directory, search text and file
// specifications back into the main window.
//
// Contract: made per use and shown modally over the main window. Every
// activation rebuilds the list from the store and selects its first row;
// with no saved searches the list and "&Retrieve" are disabled. Retrieve
// or a double click on a row runs RetrieveSelected, which closes the
// dialog once the search is back. Each row shows the options the search was
// saved with; the option boxes are left as they are unless "Also restore
// the options" is ticked (off whenever the dialog opens).
// Esc and "&Cancel" close it. Positions are pixels on a client area of
// 787 x 256 at screen position 40, 94.
//
// Failure: no row selected, or a saved directory that is gone: an "Error"
// box, nothing is put back and the dialog stays open. A store that cannot
// be read is told once per dialog and lists nothing.
#pragma once

#include <QDialog>
#include <vector>

#include "core/settings/saved_searches.h"

class QCheckBox;
class QPushButton;

namespace gleaner {

class TfrmMain;
class TListView;

class TfrmSearches : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSearches(TfrmMain& main);

  TListView* lstSearches;
  QPushButton* cmdRetrieve;
  QPushButton* cmdCancel;
  QCheckBox* chkRestoreOptions;

  void FormActivate();
  void RetrieveSelected();
  // Delete on a row (SearchesDelete.cpp): asks, then removes it from the store.
  void DeleteSelected();

 public slots:
  void cmdRetrieveClick();
  void lstSearchesDblClick();
  void cmdCancelClick();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ConnectDelete();

  TfrmMain& main_;
  std::vector<SavedSearch> searches_;  // the rows' entries, exactly as stored
  bool reported_ = false;              // the store's trouble was told already
};

}  // namespace gleaner
