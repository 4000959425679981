// The Preferences dialog's "Index" page: the indexed folders, each with
// the size of its index and when it was last brought up to date, and Add,
// Remove and Rebuild; while a build runs (IndexJobs), its progress and
// Cancel. These act at once, not at OK: an index is not a setting.
//
// Contract: the list is read from the cache folder whenever the page
// shows and after every build; Add asks for a folder (through the chooser,
// which tests replace) and builds its index; Rebuild builds the selected
// one again; Remove deletes the selected index (the folder itself is never
// touched). A build reads text in the legacy code page LEGACY gives.
//
// Failure: a build's error shows in the progress line; an index that
// cannot be read is listed with why, and can be removed or rebuilt.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace gleaner {

class IndexPage : public QWidget {
  Q_OBJECT
 public:
  using FolderChooser = std::function<std::optional<std::string>(QWidget* owner)>;

  explicit IndexPage(std::function<std::string()> legacy, QWidget* parent = nullptr);

  QTreeWidget* lstIndexes;
  QPushButton* cmdAddIndex;
  QPushButton* cmdRemoveIndex;
  QPushButton* cmdRebuildIndex;
  QPushButton* cmdCancelIndex;
  QLabel* lblIndexProgress;

  void Refresh();
  static FolderChooser SetFolderChooser(FolderChooser chooser);  // returns the one it replaces

 public slots:
  void cmdAddIndexClick();
  void cmdRemoveIndexClick();
  void cmdRebuildIndexClick();
  void cmdCancelIndexClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowProgress();
  std::string SelectedDatabase() const;
  std::string SelectedFolder() const;

  std::function<std::string()> legacy_;
  QString lastSentence_;
};

}  // namespace gleaner
