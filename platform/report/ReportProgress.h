// The progress window of a print job: the page being printed, a bar over
// the records when their number is known, and Cancel.
//
// Contract: shown at once, application-modal, so nothing else of the
// program acts while the job runs. Cancelled() lets pending window events
// through (at most every few milliseconds, so it is cheap to ask per band)
// and tells whether Cancel or the close box was pressed. Closed when
// destroyed. Failure: none. User-interface thread only.
#pragma once

#include <QElapsedTimer>
#include <memory>

class QProgressDialog;
class QWidget;

namespace gleaner {

class ReportProgress {
 public:
  ReportProgress(QWidget* owner, int expectedRecords);
  ~ReportProgress();
  ReportProgress(const ReportProgress&) = delete;
  ReportProgress& operator=(const ReportProgress&) = delete;

  void Show(int page, int records);
  bool Cancelled();

 private:
  std::unique_ptr<QProgressDialog> dialog_;
  QElapsedTimer sinceEvents_;
  int expected_;
  int page_ = 0;
};

}  // namespace gleaner
