// The commands on a listed file: View (the viewer, also from a double click
// on a match line), Open with the desktop's program and Edit with the
// editor of the settings. A zip member is worked on as its extracted copy,
// after a warning that changes will not reach the archive.
#include <QCheckBox>
#include <QString>
#include <algorithm>
#include <cstdlib>

#include "core/results/match_column.h"
#include "core/results/match_lines.h"
#include "core/search/result_row.h"
#include "core/search/row_texts.h"
#include "platform/widgets/Launcher.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "ui/main/Mainform.h"
#include "ui/viewer/Fileview.h"

namespace gleaner {
namespace {

const QString kNoAssociationText =
    QStringLiteral("Unable to open file - no associated application exists for this extension");

const QString kZipCopyText = QStringLiteral(
    "When opening or editing a file extracted from a Zip file,\n"
    "you are working on a temporary copy of the extracted file.\n"
    "Any changes you make will NOT be saved to the original Zip file.\n"
    "Do you want to proceed?");

}  // namespace

void TfrmMain::ShowViewer(int32_t start) {
  const int selected = lstFiles1->SelectedRow();
  if (selected < 0) return;
  const ResultRow row = RowFromTexts(lstFiles1->Row(selected));
  CurrentFilePath = RowFilePath(row);
  auto* frmViewer = new TfrmViewer(this);
  frmViewer->setWindowTitle(QStringLiteral("File Viewer - ") + PathToText(RowTitle(row)));
  frmViewer->StartMatch = start;
  frmViewer->exec();  // frees itself when it closes
}

void TfrmMain::View1Click() { ShowViewer(-1); }

void TfrmMain::lstLines1DblClick() {
  const int fileRow = lstFiles1->SelectedRow();
  const int matchRow = lstLines1->SelectedRow();
  if (fileRow < 0 || matchRow < 0) return;
  if (lstFiles1->Text(fileRow, 3) == QLatin1String("B")) {
    ShowViewer(matchRow);
    return;
  }
  bool isNumber = false;
  const int line = lstLines1->Text(matchRow, 0).toInt(&isNumber);
  if (isNumber) ShowViewer(line);
}

bool TfrmMain::ConfirmZipCopy() {
  return ShowMessageBox(this, kZipCopyText, QStringLiteral("Warning"), BoxIcon::Exclamation,
                        BoxButtons::YesNo) == BoxAnswer::Yes;
}

void TfrmMain::Open1Click() {
  const int selected = lstFiles1->SelectedRow();
  if (selected < 0) return;
  const ResultRow row = RowFromTexts(lstFiles1->Row(selected));
  const bool document = IsDocumentOnDisk(row);
  CurrentFilePath = document ? row.Directory + row.FileName : RowFilePath(row);
  if (!document && !row.ExtractedPath.empty() && !ConfirmZipCopy()) return;
  OpenWithDesktop(CurrentFilePath);
}

void TfrmMain::OpenWithDesktop(const std::string& path) {
  // Asked before starting: once the opener runs it cannot tell us any more.
  if (!HasAssociatedApplication(path) || !OpenWithAssociatedApplication(path).started) {
    ShowMessageBox(this, kNoAssociationText, QString());
  }
}

void TfrmMain::Edit1Click() {
  const int selected = lstFiles1->SelectedRow();
  if (selected < 0) return;
  const ResultRow row = RowFromTexts(lstFiles1->Row(selected));
  // At the file's first match; a binary file, or one that no longer
  // matches, opens at its top.
  int64_t line = 1;
  int64_t column = 1;
  if (row.Type == "T") {
    MatchListRequest request = MatchListTemplate();
    request.path = RowFilePath(row);
    request.maxMatches = 1;
    request.contextLines = 0;  // the first line listed is then the first match
    if (!matchLister_) matchLister_ = std::make_unique<MatchLister>();
    const std::vector<MatchLine> first = matchLister_->List(request);
    if (!first.empty()) {
      line = std::max<int64_t>(1, std::atoll(first.front().LineNumber.c_str()));
      column = FirstMatchColumn(first.front().Text, ListPattern, chkCase->isChecked());
    }
  }
  EditRowAt(row, line, column);
}

void TfrmMain::EditRowAt(const ResultRow& row, int64_t line, int64_t column) {
  CurrentFilePath = RowFilePath(row);
  if (!row.ExtractedPath.empty() && !ConfirmZipCopy()) return;
  const LaunchResult started = StartEditor(settings.Editor, CurrentFilePath, line, column);
  if (!started.started) {
    ShowMessageBox(this,
                   QStringLiteral("The editor could not be started (%1).\n\nThe Editor setting "
                                  "under File, Preferences reads: %2")
                       .arg(QString::fromLocal8Bit(started.error.c_str()),
                            QString::fromStdString(settings.Editor)),
                   QStringLiteral("Error"), BoxIcon::Exclamation);
  }
}

}  // namespace gleaner
