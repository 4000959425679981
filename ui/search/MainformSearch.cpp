// The Search and Stop buttons: the window's side of a search run. The run's
// sequence is SearchRun's; here the boxes are read, the fields checked, the
// window prepared, the hooks answered and the result shown.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <exception>
#include <memory>

#include "core/search/pattern.h"
#include "core/search/row_texts.h"
#include "core/search/searchrun.h"
#include "core/setup/run_setup.h"
#include "platform/documents/search_documents.h"
#include "platform/extract/unpack_archive.h"
#include "platform/widgets/BitButton.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/EventPump.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "ui/index/IndexJobs.h"
#include "ui/main/Mainform.h"
#include "ui/search/NotSearchedLink.h"
#include "ui/search/StatusThrottle.h"
#include "ui/shell/WaitCursor.h"

namespace gleaner {
namespace {

const QString kRegExpErrorCaption = QStringLiteral("Regular Expression Error");

// REASON, the extractor's own sentence, says why: a wrong password, a
// damaged archive, the size limits of the run; after members were unpacked
// (PARTLY) it also says where what is searched ends.
QString ZipErrorText(const std::string& archive, const std::string& reason = {}, bool partly = false) {
  return QStringLiteral("Error in Zip file: ") + PathToText(archive) +
         (partly ? QStringLiteral("\n\nThe members unpacked before the error will be searched,\n"
                                  "and processing will continue for other files.")
                 : QStringLiteral("\n\nThis file will not be searched, but processing\n"
                                  "will continue for other files.")) +
         (reason.empty() ? QString() : QStringLiteral("\n\n") + QString::fromStdString(reason));
}

}  // namespace

void TfrmMain::cmdSearchClick() {
  // The Stop button only covers this one; its accelerator still gets here.
  if (searchRun_ && searchRun_->Running()) return;
  // The pattern library reads bytes in the locale's code set.
  SearchText = cboSearch->currentText().toLocal8Bit().toStdString();
  SearchPattern = SearchText;
  if (!SearchFieldsAccepted()) return;

  SearchRunResult result;
  try {
    WaitCursor hourglass;
    ShowRunStarting();
    ResetResultsForRun();
    SearchRunInput input = RunInput();
    // The run finds each file's lines with its count while they fit in
    // what the window keeps, so that Export Results right after it need
    // not search the files again.
    input.matchLines = std::make_shared<const MatchListRequest>(MatchListTemplate());
    keptLines_.Begin(*input.matchLines);
    input.stopListing = keptLines_.Full();
    IndexedWindowRun indexed;
    const std::string indexStatus = indexed.Begin(input, chkInclSub->isChecked());
    result = searchRun_->Execute(input);
    // The summary is a plain search's; the index's word follows it.
    if (!indexStatus.empty())
      status_->ShowNow(status_->Text() + QStringLiteral(" - ") + PathToText(indexStatus + indexed.End()));
  } catch (const std::exception& error) {
    if (!CloseIfAskedDuringRun()) RecoverFromRunError(QString::fromLocal8Bit(error.what()));
    return;
  } catch (...) {
    if (!CloseIfAskedDuringRun()) RecoverFromRunError(QStringLiteral("The search ended with an unexpected error."));
    return;
  }
  if (!CloseIfAskedDuringRun()) ShowRunResult(result);
}

bool TfrmMain::CloseIfAskedDuringRun() {
  if (!closeAfterRun_) return false;
  closeAfterRun_ = false;
  cmdStop->setVisible(false);
  close();
  return true;
}

void TfrmMain::cmdStopClick() {
  if (searchRun_) searchRun_->RequestStop();
}

QString TfrmMain::StatusText() const { return status_->Text(); }

void TfrmMain::Tree1FileFound(const ResultRow& row) {
  // One list as RowTexts made it: AddRow's caption/sub-values split would
  // only be joined again, two extra lists per row found.
  lstFiles1->Rows()->AddRow(foundRowTexts_.Make(row));
}

void TfrmMain::Zip1Message(int ErrCode, const std::string& Message) {
  archivesNotSearched_.Add(Zip1.ZipFilename, ErrCode, Message, Zip1.MembersWritten() > 0);
  if (ErrCode == 0) return;
  ShowMessageBox(this, ZipErrorText(Zip1.ZipFilename, Message, Zip1.MembersWritten() > 0),
                 QStringLiteral("Zip File Error"), BoxIcon::Exclamation);
  Zip1.Cancel();
}

bool TfrmMain::SearchFieldsAccepted() {
  if (SearchText.empty() || (txtFilespec->text().isEmpty() && !chkSearchListed->isChecked())) {
    ShowMessageBox(this, QStringLiteral("File specification and search text must be entered"),
                   QStringLiteral("Error"), BoxIcon::Exclamation);
    return false;
  }
  const auto showRefusal = [this](const std::string& text, const std::string& caption) {
    ShowMessageBox(this, QString::fromLocal8Bit(text), QString::fromStdString(caption),
                   BoxIcon::Exclamation);
  };
  std::string compileError;
  if (CheckSearchPattern(SearchText, chkLiteral->isChecked(), showRefusal, &compileError)) {
    return true;
  }
  // A text the pattern library cannot compile would otherwise be refused
  // without a word.
  if (!compileError.empty()) {
    ShowMessageBox(this, QString::fromStdString(compileError), kRegExpErrorCaption,
                   BoxIcon::Exclamation);
  }
  return false;
}

void TfrmMain::ShowRunStarting() {
  cmdNotSearched->ShowCount(0);
  cmdStop->move(cmdSearch->pos());
  cmdStop->setVisible(true);
  cmdStop->raise();
  lblMatches->setVisible(false);
  cboRegExp->setCurrentIndex(-1);
  lstFiles1->setEnabled(true);
  lstLines1->setEnabled(false);
  cmdPrint->setEnabled(false);
}

void TfrmMain::ResetResultsForRun() {
  const QString typed = cboSearch->currentText();
  cboSearch->insertItem(0, typed);
  cboSearch->setEditText(typed);  // a new first item must not replace the text
  SearchPattern = BuildSearchPattern(SearchText, chkLiteral->isChecked(), chkWord->isChecked());
  ListPattern = SearchPattern;
  ListSearchText = SearchText;

  if (chkSearchListed->isChecked()) {
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(lstFiles1->RowCount()));
    for (int row = 0; row < lstFiles1->RowCount(); ++row) rows.push_back(lstFiles1->Row(row));
    lstFiles2->SetRows(std::move(rows));
  }
  lstFiles1->Clear();
  lstLines1->Clear();
  archivesNotSearched_.Clear();
  // The rows come in walk order: no column is sorted.
  lstFiles1->horizontalHeader()->setSortIndicatorShown(false);
  // A window never activated yet has no date format; rows need one.
  if (globals_.DateTimeFormat.empty()) ApplyDateTimeRule(globals_, environment_.dateTimeLocale());
}

RunSources TfrmMain::RunSourcesNow() const {
  RunSources sources;
  sources.settings = settings;
  sources.archives = archiveOptions;
  sources.skips = skipOptions;
  sources.binaryChars = globals_.BinaryChars;
  sources.extractPassword = ExtractPassword;
  sources.locale = UserRunLocale(environment_.dateTimeLocale());
  sources.documentReader = SearchDocumentReader;
  return sources;
}

RunFields TfrmMain::FieldsNow(const std::string& pattern) const {
  RunFields fields;
  fields.pattern = pattern;
  fields.fileSpec = txtFilespec->text().toLocal8Bit().toStdString();
  fields.startDirectory = Dir1->Directory();
  fields.live = ReadLiveOptions();
  return fields;
}

SearchRunInput TfrmMain::RunInput() const {
  RunFields fields = FieldsNow(SearchPattern);
  fields.listedRun = chkSearchListed->isChecked();
  if (fields.listedRun) {
    fields.listedRows.reserve(static_cast<size_t>(lstFiles2->RowCount()));
    for (int row = 0; row < lstFiles2->RowCount(); ++row) {
      fields.listedRows.push_back(RowFromTexts(lstFiles2->Row(row)));
    }
  }
  return RunInputOf(RunSourcesNow(), std::move(fields));
}

void TfrmMain::ShowRunResult(const SearchRunResult& result) {
  cmdStop->setVisible(false);
  ShowNotSearchedCount();
  if (result.FilesSearched == 0) {
    // Stopped before any file, "No files found" would say the folder has none.
    ShowMessageBox(this,
                   result.StopRequested ? QStringLiteral("The search was stopped before any file was searched")
                                        : QStringLiteral("No files found"),
                   QStringLiteral("Message"), BoxIcon::Information);
    lstFiles1->setEnabled(false);
    chkSearchListed->setEnabled(false);
  } else if (result.TotalMatches > 0) {
    chkSearchListed->setEnabled(true);
    lstFiles1->setFocus();
    lstFiles1->SelectRow(0);
    cmdPrint->setEnabled(true);
  } else {
    ShowMessageBox(this, QStringLiteral("No matches found"), QStringLiteral("Message"),
                   BoxIcon::Information);
    lstFiles1->setEnabled(false);
    chkSearchListed->setEnabled(false);
  }
  chkSearchListed->setChecked(false);
}

void TfrmMain::RecoverFromRunError(const QString& error) {
  cmdStop->setVisible(false);
  ShowNotSearchedCount();
  status_->ShowNow(QString());
  // The rows found before the error stay and can be browsed and printed.
  const bool haveRows = lstFiles1->RowCount() > 0;
  lstFiles1->setEnabled(haveRows);
  cmdPrint->setEnabled(haveRows);
  chkSearchListed->setEnabled(haveRows);
  chkSearchListed->setChecked(false);
  ShowMessageBox(this, error, QString(), BoxIcon::Exclamation);
}

void TfrmMain::MakeSearchRun() {
  status_ = new StatusThrottle(pnlStatus);
  Zip1.OnMessage = [this](int errCode, const std::string& message) {
    Zip1Message(errCode, message);
  };
  // An archive takes long to unpack (a big member, thousands of small ones):
  // the window stays live meanwhile, and Stop or a close (the user's or a
  // signal's) ends the unpacking at the next member or block instead of
  // once the archive is unpacked; a close's folder goes with the window.
  Zip1.StopAsked = [this] {
    QCoreApplication::processEvents();
    return closeAfterRun_ || (searchRun_ && searchRun_->StopRequested());
  };
  SearchRunHooks hooks;
  hooks.processMessages = [] { QCoreApplication::processEvents(); };
  hooks.processMessagesAtFile = [pump = std::make_shared<EventPump>()] { pump->Pump(); };
  // A file searched on another thread may take long (a huge file, a slow
  // mount); the window stays live while the run waits for it.
  hooks.whileWaiting = [] { QCoreApplication::processEvents(); };
  hooks.readOptions = [this] { return ReadLiveOptions(); };
  hooks.rowFound = [this](const ResultRow& row) {
    keptLines_.Row(row);
    Tree1FileFound(row);
  };
  hooks.rowLines = [this](std::vector<MatchLine>&& lines) { keptLines_.Lines(std::move(lines)); };
  hooks.setStatus = [this](const std::string& text) { status_->ShowNow(PathToText(text)); };
  hooks.showProgress = [this](const std::string& text) { status_->ShowProgress(text); };
  hooks.extract = [this](const std::string& archive, const std::string& folder) {
    return ExtractArchive(archive, folder);
  };
  hooks.extractMembers = [this](const std::string& archive, const std::string& folder, MemberSink* sink) {
    return ExtractArchive(archive, folder, sink);
  };
  // Archives unpacked ahead on the searching threads take the set-up as it
  // is when their turn comes; each one's error box comes in its turn.
  hooks.unpacker = [this] {
    return Unpacker([setup = ExtractSetupOf(RunSourcesNow())](const UnpackRequest& request,
                                                              const std::function<bool()>& stopAsked) {
      return UnpackReporting(setup, request, stopAsked);
    });
  };
  hooks.unpackedAhead = [this](const std::string& archive, const UnpackReport& report) {
    if (closeAfterRun_) return false;
    for (const auto& [code, message] : report.messages) {
      archivesNotSearched_.Add(archive, code, message, report.membersWritten > 0);
      if (code == 0) continue;
      ShowMessageBox(this, ZipErrorText(archive, message, report.membersWritten > 0),
                     QStringLiteral("Zip File Error"), BoxIcon::Exclamation);
    }
    return SearchesWhatWasUnpacked(report) && !closeAfterRun_;
  };
  hooks.cannotUnpack = [this](const std::string& archive) {
    archivesNotSearched_.NoFolderFor(archive);
    ShowMessageBox(this, ZipErrorText(archive, "No private temporary folder could be made to unpack it in."),
                   QStringLiteral("Zip File Error"), BoxIcon::Exclamation);
  };
  searchRun_ = std::make_unique<SearchRun>(globals_, std::move(hooks));
}

LiveOptions TfrmMain::ReadLiveOptions() const {
  LiveOptions live;
  live.includeSubdirectories = chkInclSub->isChecked();
  live.searchZip = chkSearchZip->isChecked();
  live.caseSensitive = chkCase->isChecked();
  live.textFiles = chkTextFiles->isChecked();
  live.binaryFiles = chkBinaryFiles->isChecked();
  return live;
}

bool TfrmMain::ExtractArchive(const std::string& archive, const std::string& folder, MemberSink* sink) {
  // Closing: nothing further is unpacked only to be deleted with the window.
  if (closeAfterRun_) return false;
  Configure(Zip1, ExtractSetupOf(RunSourcesNow()), archive, folder, searchRun_->UnpackAllowance());
  Zip1.Sink = sink;
  // What was unpacked before an error is searched; the box said where it ends.
  const bool searched = UnpackToSearch(Zip1);
  Zip1.Sink = nullptr;
  return searched && !closeAfterRun_;
}

}  // namespace gleaner
