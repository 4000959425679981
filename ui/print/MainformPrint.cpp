// The Print button: the print font on every report field, the Print
// dialog, the snapshot of the file list and one of three reports on the
// current printer, fed by the reports' need-data events. Without a printer
// the report goes to a PDF file the user names; a job that fails is told
// in an "Error" box with its reason, and a report of an empty file list in
// a "Message" box instead of printing.
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>

#include "core/search/row_texts.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "ui/main/Mainform.h"
#include "ui/print/CurrentPrinter.h"
#include "ui/print/Print.h"
#include "ui/print/ReportPaper.h"

namespace gleaner {
namespace {

enum PrintChoices { kNoChoice = -1, kFileList = 0, kSelectedFile = 1, kAllFiles = 2 };

// Columns of a file-list row, as the list holds them.
enum FileColumn { kFileName, kDirectory, kMatches, kType, kSize, kDateTime };

// "TITLE - N match" or "TITLE - N matches".
QString FileHeading(const QStringList& rowTexts) {
  const QString matches = rowTexts.value(kMatches);
  return PathToText(RowTitle(RowFromTexts(rowTexts))) + QStringLiteral(" - ") + matches +
         (matches.trimmed() == QStringLiteral("1") ? QStringLiteral(" match")
                                                   : QStringLiteral(" matches"));
}

}  // namespace

void TfrmMain::cmdPrintClick() {
  if (frmPrint_ == nullptr) return;
  frmPrint_->SetPrintChoice(kNoChoice);
  ApplyPrintFont();
  frmPrint_->SetSelectedFileTest([this] { return lstFiles1->SelectedRow() >= 0; });
  frmPrint_->exec();
  switch (frmPrint_->PrintChoice()) {
    case kFileList:
      CopyFileListSnapshot();
      PrintFileRow = -1;
      qrFiles->Field(QStringLiteral("lblPageHeaderF"))->SetText(PrintHeaderText());
      PrintReport(*qrFiles, lstFiles2->RowCount());
      break;
    case kSelectedFile:
      // Right after a run the first row is selected but its matches were
      // never listed; print what a click on it would show.
      if (!MatchListShowsSelectedRow()) FillMatchList(false);
      qrMatches->Field(QStringLiteral("lblPageHeaderM"))->SetText(PrintHeaderText());
      PrintReport(*qrMatches, 1);
      break;
    case kAllFiles:
      CopyFileListSnapshot();
      PrintFileRow = -1;
      qrMatches->Field(QStringLiteral("lblPageHeaderM"))->SetText(PrintHeaderText());
      PrintReport(*qrMatches, lstFiles2->RowCount());
      break;
    default:  // Cancel, the close box
      break;
  }
}

void TfrmMain::ApplyPrintFont() {
  const QString family = QString::fromStdString(settings.PrintFontName);
  for (TBandReport* report : {qrFiles, qrMatches}) {
    for (TReportField* field : report->Fields()) {
      if (field->Tag == 1) field->SetFont(family, settings.PrintFontSize);
    }
  }
}

void TfrmMain::CopyFileListSnapshot() {
  std::vector<QStringList> rows;
  rows.reserve(static_cast<std::size_t>(lstFiles1->RowCount()));
  for (int row = 0; row < lstFiles1->RowCount(); ++row) rows.push_back(lstFiles1->Row(row));
  lstFiles2->SetRows(std::move(rows));
}

bool TfrmMain::MatchListShowsSelectedRow() const {
  const int row = lstFiles1->SelectedRow();
  if (row < 0 || lblMatches->isHidden()) return false;
  const QString title = PathToText(RowTitle(RowFromTexts(lstFiles1->Row(row))));
  return lblMatches->text() == QStringLiteral("Matches in: ") + title;
}

QString TfrmMain::PrintHeaderText() const {
  const std::string& directory = Dir1->Directory();
  // The root already ends in the separator; another would print "//*.txt".
  const std::string folder =
      !directory.empty() && directory.back() == '/' ? directory : directory + "/";
  return QStringLiteral("Search for: \"") + QString::fromLocal8Bit(ListSearchText) +
         QStringLiteral("\" in ") + PathToText(folder) + txtFilespec->text();
}

void TfrmMain::PrintReport(TBandReport& report, int expectedRecords) {
  // A report without records prints not even its header: say so before
  // the user is asked where to put a file that would never be written.
  if (expectedRecords == 0) {
    lastReport_ = {};
    ShowMessageBox(this, QStringLiteral("There is nothing to print: the file list is empty"),
                   QStringLiteral("Message"), BoxIcon::Information);
    return;
  }
  QPrinter& printer = CurrentPrinter();
  // No printer installed: the report becomes a PDF file, named for this job.
  const bool askedForFile = NeedsOutputFile(printer);
  if (askedForFile) {
    const QString file = AskPrintFileName(this);
    if (file.isEmpty()) return;
    printer.setOutputFileName(file);
  }
  report.ExpectedRecords = expectedRecords;
  report.Page.size = ReportPaper(printer);
  lastReport_ = report.Print(printer, this);
  if (askedForFile) printer.setOutputFileName(QString());
  if (!lastReport_.error.isEmpty()) {
    ShowMessageBox(this, lastReport_.error, QStringLiteral("Error"), BoxIcon::Exclamation);
  }
}

void TfrmMain::qrFilesNeedData(bool& MoreData) {
  ++PrintFileRow;
  MoreData = PrintFileRow <= lstFiles2->RowCount() - 1;
  if (!MoreData) return;
  lstFiles2->SelectRow(PrintFileRow);
  const QStringList& row = lstFiles2->Row(PrintFileRow);
  const struct { const char* field; int column; } copies[] = {
      {"lblFileNameF", kFileName}, {"lblDirectoryF", kDirectory}, {"lblMatchesF", kMatches},
      {"lblTypeF", kType},         {"lblSizeF", kSize},           {"lblDateF", kDateTime}};
  for (const auto& copy : copies) {
    qrFiles->Field(QString::fromLatin1(copy.field))->SetText(row.value(copy.column));
  }
}

void TfrmMain::qrMatchesNeedData(bool& MoreData) {
  TReportField* heading = qrMatches->Field(QStringLiteral("lblFileNameM"));
  if (frmPrint_->PrintChoice() == kSelectedFile) {
    // One file: the flag stays as preset, so the second request ends it.
    const int selected = lstFiles1->SelectedRow();
    if (selected < 0) {
      MoreData = false;
      return;
    }
    heading->SetText(FileHeading(lstFiles1->Row(selected)));
    std::vector<QStringList> lines;
    lines.reserve(static_cast<std::size_t>(lstLines1->RowCount()));
    for (int line = 0; line < lstLines1->RowCount(); ++line) lines.push_back(lstLines1->Row(line));
    lstLines2->SetRows(std::move(lines));
    PrintLineRow = -1;
    return;
  }
  ++PrintFileRow;
  MoreData = PrintFileRow <= lstFiles2->RowCount() - 1;
  if (!MoreData) return;
  lstFiles2->SelectRow(PrintFileRow);
  heading->SetText(FileHeading(lstFiles2->Row(PrintFileRow)));
  FillMatchList(true);
  PrintLineRow = -1;
}

void TfrmMain::qrMatchesTextNeedData(bool& MoreData) {
  ++PrintLineRow;
  MoreData = PrintLineRow <= lstLines2->RowCount() - 1;
  if (!MoreData) return;
  qrMatches->Field(QStringLiteral("lblLineNo"))->SetText(lstLines2->Text(PrintLineRow, 0));
  qrMatches->Field(QStringLiteral("lblTextLine"))->SetText(lstLines2->Text(PrintLineRow, 1));
}

}  // namespace gleaner
