// TfrmDirListing: the files of the main window's current folder, opened by
// the right mouse button on the folder list. Names picked there are added
// to the main window's file specifications, so a search can be limited to
// those files.
//
// Contract: made for one showing, owned by the main window, modal, and
// destroyed when it closes (Close, Esc or the title bar). The folder is
// read once, when the dialog is made: its path on one label line, or split
// after the last '/' that fits over two; the file list below (File1) lists
// its ordinary, not hidden files matching "*.*". The dialog goes to the
// left of the file specification field, its bottom on the status line.
// Select appends every selected name, first to last, to the field, each
// after a comma unless the field is empty; pressed again it appends again.
// A name the field would split or trim goes in with those characters as
// '?' (MaskForListedName), so its mask still finds the file.
//
// A right click on the dialog offers "Index this folder", which builds the
// folder's index in the background (ui/index/IndexJobs.h), its progress on
// the main window's status line.
//
// Failure: none of its own; a folder that cannot be read lists no files.
#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QPushButton;

namespace gleaner {

class TfrmMain;
class TFileListBox;

class TfrmDirListing : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDirListing(TfrmMain* owner);

  QLabel* lblDirName1;
  QLabel* lblDirName2;
  TFileListBox* File1;
  QPushButton* cmdSelect;
  QPushButton* cmdClose;
  QAction* IndexThisFolder1;

 public slots:
  void cmdSelectClick();
  void cmdCloseClick();

 private:
  void FormCreate();

  TfrmMain* main_;
};

}  // namespace gleaner
