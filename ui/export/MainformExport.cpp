// File, Export Results: the listed rows, in the list's order, each with its
// match lines as the match list finds them, written to a file the user
// names in the format its type names. Right after a run, with nothing
// changed since, the lines are those the run found with each row's count;
// otherwise each file is searched again. The export runs on this
// thread like a search does, letting the window's events through between
// files, with a progress dialog whose Cancel ends it and leaves no file.
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>

#include "core/export/export_file.h"
#include "core/search/row_texts.h"
#include "core/search/searchrun.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "ui/export/ExportTarget.h"
#include "ui/main/Mainform.h"

namespace gleaner {
namespace {

std::string Caption(const QCheckBox* box) { return box->text().remove(QLatin1Char('&')).toStdString(); }

void ShowError(QWidget* owner, const QString& text) {
  ShowMessageBox(owner, text, QStringLiteral("Error"), BoxIcon::Exclamation);
}

}  // namespace

ExportSearch TfrmMain::ExportedSearch() const {
  ExportSearch search;
  search.searchText = ListSearchText;
  search.folder = Dir1->Directory();
  search.masks = txtFilespec->text().toLocal8Bit().toStdString();
  for (const QCheckBox* box : {chkInclSub, chkSearchZip, chkCase, chkWord, chkLiteral, chkTextFiles,
                               chkBinaryFiles}) {
    if (box->isChecked()) search.options.push_back(Caption(box));
  }
  search.summary = StatusText().toStdString();
  return search;
}

void TfrmMain::ExportResults1Click() {
  if (searchRun_ && searchRun_->Running()) return;
  if (lstFiles1->RowCount() == 0) {
    ShowMessageBox(this, QStringLiteral("There are no results to export"), QStringLiteral("Message"),
                   BoxIcon::Information);
    return;
  }
  const QString file = AskExportFileName(this);
  if (file.isEmpty()) return;
  const std::optional<ExportFormat> format = ExportFormatForName(TextToPath(file));
  if (!format) {
    ShowError(this, QStringLiteral("Cannot export to %1: its type is none of .csv, .tsv, .jsonl and "
                                   ".html, which name the formats.")
                        .arg(file));
    return;
  }
  if (QFileInfo::exists(file) &&
      ShowMessageBox(this, QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(file),
                     QStringLiteral("Message"), BoxIcon::Question, BoxButtons::YesNo) != BoxAnswer::Yes) {
    return;
  }
  ExportToFile(file, *format);
}

ExportOutcome TfrmMain::ExportToFile(const QString& file, ExportFormat format) {
  ExportRequest request;
  request.target = TextToPath(file);
  request.format = format;
  request.search = ExportedSearch();
  request.rows.reserve(static_cast<size_t>(lstFiles1->RowCount()));
  for (int row = 0; row < lstFiles1->RowCount(); ++row) {
    request.rows.push_back(RowFromTexts(lstFiles1->Row(row)));
  }
  request.lines = MatchListTemplate();
  request.foundLines = keptLines_.For(request.rows, request.lines);
  if (searchRun_) request.notSearched = CouldNotSearch(*searchRun_, archivesNotSearched_);

  QProgressDialog progress(QStringLiteral("Exporting results to %1").arg(file), QStringLiteral("Cancel"), 0,
                           static_cast<int>(request.rows.size()), this);
  progress.setObjectName(QStringLiteral("dlgExportProgress"));
  progress.setWindowTitle(QStringLiteral("Export Results"));
  progress.setAccessibleName(QStringLiteral("Export progress"));
  progress.setAccessibleDescription(QStringLiteral("Files written so far; Cancel leaves no file behind."));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  const ExportOutcome outcome = WriteExport(request, [&progress](size_t done, size_t) {
    progress.setValue(static_cast<int>(done));
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  });
  progress.reset();
  if (outcome.status == ExportStatus::Failed) ShowError(this, QString::fromLocal8Bit(outcome.error));
  return outcome;
}

}  // namespace gleaner
