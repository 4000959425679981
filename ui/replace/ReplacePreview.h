// The preview of a Replace and its Apply: every file the search finds again
// now, each with a box, under each its changes (the line before and after,
// the changed stretch in bold), each with a box; the counts; a warning line
// per file; Apply with its progress and Cancel; the summary of every file;
// "Preview again" when a file changed since the search.
//
// Contract: Compute reads the files (core/replace/plan_files.h) with a
// progress dialog whose Cancel stops the reading; the boxes tick every
// change that can be written. Apply writes the ticked changes
// (core/replace/apply_run.h), its Cancel ending the run after the file
// under way; the summary then replaces nothing of the list but shows under
// it, and Apply stays off until the files are read again, so a change is
// never written twice. Files not offered are listed, without a box, with
// why.
//
// Failure: the engine's, shown as the summary's lines; a refused run (its
// backups would not fit) in a box. User-interface thread only.
#pragma once

#include <QDialog>
#include <atomic>
#include <vector>

#include "core/replace/apply_run.h"
#include "core/replace/plan_files.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace gleaner {

struct ReplaceJob {
  std::vector<ReplaceTarget> targets;
  ReplaceRequest request;
  ReplaceOptions options;
};

class TfrmReplacePreview : public QDialog {
  Q_OBJECT
 public:
  TfrmReplacePreview(QWidget* owner, ReplaceJob job);

  void Compute();
  void Apply();
  const ReplacePreview& Preview() const { return preview_; }
  const RunSummary& Summary() const { return summary_; }

  QLabel* lblCounts;
  QTreeWidget* treChanges;
  QPlainTextEdit* txtSummary;
  QPushButton* cmdApply;
  QPushButton* cmdPreviewAgain;
  QPushButton* cmdClose;

 signals:
  void Applied();

 private:
  void Fill();
  void ShowCounts();
  void TickChanged(QTreeWidgetItem* item, int column);

  ReplaceJob job_;
  ReplacePreview preview_;
  RunSummary summary_;
  bool filling_ = false;
};

}  // namespace gleaner
