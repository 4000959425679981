// TfrmNotSearched: the "Files Not Searched" window, which lists the files
// the last search run met but could not open or read, each with why (no
// permission, gone since it was listed, an input/output error), in the
// order the run met them. The selected file's reason is shown whole under
// the list, however long (the list's cell may cut it); the first file is
// selected when the window opens.
//
// Contract: made per use over the main window and shown modally; it reads
// the list once, when it is made. Esc and "&Close" close it. Failure: none.
#pragma once

#include <QDialog>
#include <vector>

#include "core/search/unreadable.h"

class QLabel;
class QPushButton;

namespace gleaner {

class TListView;

class TfrmNotSearched : public QDialog {
  Q_OBJECT
 public:
  TfrmNotSearched(QWidget* owner, const std::vector<NotSearchedFile>& files);

  QLabel* lblCount;
  TListView* lstNotSearched;
  QLabel* lblReason;  // the selected file's reason, whole
  QPushButton* cmdClose;
};

}  // namespace gleaner
