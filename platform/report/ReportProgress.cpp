/*
 * Keeps a modal progress dialog alive during work that runs on the user-interface thread. The
 * constructor shows the window and processes events once so that it can appear; the job then calls
 * Show to report its position and Cancelled to learn whether to stop. The constructor starts the
 * timer by which Cancelled spaces out its event processing.
 */
#include "platform/report/ReportProgress.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>

namespace gleaner {
namespace {

constexpr int kEventsEveryMs = 30;

}  // namespace

ReportProgress::ReportProgress(QWidget* owner, int expectedRecords)
    : dialog_(std::make_unique<QProgressDialog>(owner)), expected_(expectedRecords) {
  QProgressDialog& dialog = *dialog_;
  dialog.setObjectName(QStringLiteral("ReportProgress"));
  dialog.setWindowTitle(QStringLiteral("Printing"));
  dialog.setWindowModality(Qt::ApplicationModal);
  // Without these two calls, reaching the maximum would reset and hide the dialog, and a reset
  // also clears its cancelled state.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
  dialog.setRange(0, expected_ > 0 ? expected_ : 0);  // 0..0 is a busy bar
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  cancel->setAccessibleName(QStringLiteral("Cancel"));
  cancel->setAccessibleDescription(QStringLiteral("Stops printing; nothing more is printed."));
  dialog.setCancelButton(cancel);
  if (auto* bar = dialog.findChild<QProgressBar*>()) {
    bar->setAccessibleName(QStringLiteral("Records printed"));
    bar->setAccessibleDescription(QStringLiteral("How much of the report is printed."));
  }
  dialog.setAccessibleName(QStringLiteral("Printing"));
  dialog.setAccessibleDescription(QStringLiteral("The report being printed, page by page."));
  Show(1, 0);
  dialog.show();
  sinceEvents_.start();
  QCoreApplication::processEvents();
}

ReportProgress::~ReportProgress() { dialog_->close(); }

void ReportProgress::Show(int page, int records) {
  if (page != page_) {
    page_ = page;
    dialog_->setLabelText(QStringLiteral("Printing page %1").arg(page));
  }
  // A count above the estimate is held at the maximum: 120 records with 100 expected shows 100. On
  // a modal dialog setValue may itself process events.
  if (expected_ > 0) dialog_->setValue(std::min(records, expected_));
}

bool ReportProgress::Cancelled() {
  if (sinceEvents_.elapsed() >= kEventsEveryMs) {
    QCoreApplication::processEvents();
    sinceEvents_.restart();
  }
  return dialog_->wasCanceled();
}

}  // namespace gleaner
