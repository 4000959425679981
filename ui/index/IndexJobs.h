// The index builds the window starts (Preferences, Indexed folders; the
// folder popup's "Index this folder"; an index found unreadable at a
// search): one at a time, on a thread of its own that reads on every core,
// while the window and its searches go on. A search of a folder whose
// index is being built is a plain one.
//
// Contract: Start returns false (and starts nothing) while a build runs.
// Progress is told every tenth of a second through Changed, with the text
// ProgressText gives ("Indexing FOLDER: 1,234 of 78,599 files"); Cancel
// ends the build within one file per thread and keeps the old index.
// Finished tells, once per build, what came of it in a sentence. The one
// object lives as long as the application.
//
// Failure: a build's error comes as Finished's sentence, nothing thrown.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/index/index_build.h"

namespace gleaner {

struct SearchRunInput;

class IndexJobs : public QObject {
  Q_OBJECT
 public:
  static IndexJobs& Instance();
  ~IndexJobs() override;

  // With CHANGED (paths relative to FOLDER, an indexed folder), only those
  // files are read again (index_update.h); should that fail, the folder is
  // indexed whole.
  bool Start(const std::string& folder, const std::string& legacyEncoding,
             std::optional<std::vector<std::string>> changed = std::nullopt);
  void Cancel();
  bool Running() const { return running_; }
  // The folder being indexed, as given to Start.
  const std::string& Folder() const { return folder_; }
  QString ProgressText() const;
  // Also shows the progress and the outcome of the build under way in
  // LABEL (the main window's status line), as long as the label lives.
  void ReportTo(QLabel* label);

 signals:
  void Changed();
  void Finished(const QString& sentence);

 private:
  IndexJobs();
  void Poll();

  QTimer timer_;
  std::thread thread_;
  std::unique_ptr<IndexBuildProgress> progress_;
  IndexBuildResult result_;
  int64_t readAgain_ = -1;  // files an update read, -1 after a whole build
  std::atomic<bool> done_{false};
  bool running_ = false;
  std::string folder_;
  QPointer<QLabel> report_;
};

// A window search through the index, when its folder has one: Begin sets
// INPUT's candidates and returns the status to show after the summary
// (empty: no index there), and builds an index that cannot be read again
// in the background (a watch of the folder, IndexWatches.h, spares the
// stat of files it saw untouched); End, after the run, adds to that status and
// reads again in the background the files the run met new or changed since
// the index was built (the whole folder when they were too many). With
// WHOLETREE false (Include subdirectories unticked as the run begins) the
// kept tree is left as it is: bringing the whole tree up to date would cost
// more than listing the one folder the run reads, so that folder is walked
// with the index's word on its files, and the watch's changes wait for the
// next search of the whole tree.
class IndexedWindowRun {
 public:
  std::string Begin(SearchRunInput& input, bool wholeTree = true);
  std::string End() const;

 private:
  std::string folder_;
  std::string legacy_;
  std::function<int64_t()> staleFiles_;
  std::function<std::optional<std::vector<std::string>>()> stalePaths_;
};

}  // namespace gleaner
