// TfrmGoToFolder: the small "Go to Folder" window, where a folder's path
// can be typed or pasted, prefilled with the current folder and selected so
// that typing replaces it. Folder names are completed from the disk as they
// are typed. A path may start with "~" (the home folder) or be relative to
// the current folder.
//
// Contract: made per use over the main window and shown modally; Enter or
// "&Go" sends the typed path to GO (Enter with the completion list open
// too, when the path typed is a folder; else it takes the completion), which opens the folder and returns
// true, or returns false when it is not one: the window then says so in an
// "Error" box and stays open with the path kept, to be mended. Esc or
// "&Cancel" closes it and nothing changes.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace gleaner {

class TfrmGoToFolder : public QDialog {
  Q_OBJECT
 public:
  TfrmGoToFolder(QWidget* owner, const std::string& current,
                 std::function<bool(const std::string&)> go);

  QLabel* lblFolder;
  QLineEdit* txtFolder;
  QPushButton* cmdGo;
  QPushButton* cmdCancel;

  // The folder the typed TEXT names, from CURRENT when it is relative.
  static std::string FolderOfTyped(const QString& text, const std::string& current);

 public slots:
  void cmdGoClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* completions_ = nullptr;
  std::string current_;
  std::function<bool(const std::string&)> go_;
};

}  // namespace gleaner
