// TDirectoryListBox: the folder picker of the main window. It lists the
// chain of folders from the root down to the current folder, each indented
// one step deeper than its parent, then the current folder's subfolders one
// step deeper still. A double click or Enter on an entry opens that folder.
//
// Contract: Directory() is the current folder as bytes, without a trailing
// separator except for the root "/". SetDirectory opens a folder (false, and
// nothing changes, when it is not a folder). Refresh re-reads the disk; if
// the current folder is gone, its nearest existing parent becomes current.
// MouseDown reports every button pressed on the list, before the list acts.
//
// Failure: an unreadable folder shows no subfolders; names that are not
// valid text are shown decoded and kept as their bytes.
#pragma once

#include <QListWidget>
#include <string>

namespace gleaner {

class TDirectoryListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TDirectoryListBox(QWidget* parent = nullptr);

  const std::string& Directory() const { return directory_; }
  bool SetDirectory(const std::string& path);
  void Refresh();

  // The folder an entry stands for (empty for no entry).
  static std::string EntryPath(const QListWidgetItem* item);

 signals:
  void Change(const QString& directory);
  void MouseDown(Qt::MouseButton button, const QPoint& position);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Rebuild();
  void AddEntry(const std::string& path, const std::string& name, int level, bool open);
  void OpenEntry(const QListWidgetItem* item);

  std::string directory_ = "/";
};

}  // namespace gleaner
