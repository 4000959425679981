// File, Replace... and File, Undo Replace: the replacement text asked for,
// the preview of every change over the files of the current result, Apply,
// and the undo of the last run (its summary with a way to open a kept
// backup); at start, the offer to put back what a
// crash left unfinished.
#include <QPushButton>

#include "core/replace/apply_run.h"
#include "core/replace/plan_files.h"
#include "core/search/row_texts.h"
#include "core/search/searchrun.h"
#include "core/settings/settings_store.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "ui/main/Mainform.h"
#include "ui/replace/ReplaceDialog.h"
#include "ui/replace/ReplacePreview.h"
#include "ui/replace/UndoSummary.h"

namespace gleaner {
namespace {

// Joins the heading and one line for each file into a single message; a summary without files
// shows the heading alone.
void ShowLines(QWidget* owner, const QString& heading, const RunSummary& summary) {
  QStringList lines{heading};
  for (const FileSummary& file : summary.files) lines << QString::fromStdString(SummaryLine(file));
  ShowMessageBox(owner, lines.join(QLatin1Char('\n')), QStringLiteral("Message"), BoxIcon::Information);
}

}  // namespace

// Goes from the list of found files to the preview. A running search, an empty list, a refused
// search or a cancelled dialog ends it early, and up to there the remembered text and settings are
// unchanged.
void TfrmMain::Replace1Click() {
  if (searchRun_ && searchRun_->Running()) return;
  if (lstFiles1->RowCount() == 0) {
    ShowMessageBox(this, QStringLiteral("There are no results to replace in: search first"),
                   QStringLiteral("Message"), BoxIcon::Information);
    return;
  }
  const MatchListRequest lines = MatchListTemplate();
  // Asked before the dialog opens, so that nobody types a replacement for a search that will be
  // refused.
  const std::string refusal = RefusalOfSearch(lines.pattern);
  if (!refusal.empty()) {
    ShowMessageBox(this, QString::fromStdString(refusal), QStringLiteral("Error"), BoxIcon::Exclamation);
    return;
  }
  const ReplaceChoice start{lastReplaceText_, lastPreserveCase_, settings.ReplaceKeepMtime};
  const std::optional<ReplaceChoice> choice = TfrmReplace::Ask(this, QString::fromStdString(ListSearchText), start);
  if (!choice) return;
  // Remembered before the preview opens, so the next Replace starts with this text even if nothing
  // is applied now.
  lastReplaceText_ = choice->text;
  lastPreserveCase_ = choice->preserveCase;
  // The registry is touched just when the box was changed. A failed write is told, but the new
  // value stays in settings and the replace goes on with it.
  if (choice->keepModificationTime != settings.ReplaceKeepMtime) {
    settings.ReplaceKeepMtime = choice->keepModificationTime;
    TRegistry registry;
    registry.OpenKey(kSettingsKey, true);
    registry.Write(kReplaceKeepMtimeValue, RegValue::Integer(settings.ReplaceKeepMtime ? 1 : 0));
    if (const std::optional<std::string> failure = registry.CloseKey()) {
      ShowMessageBox(this, QString::fromStdString(*failure), QString(), BoxIcon::Exclamation);
    }
  }

  ReplaceJob job;
  // Takes each row of the list, selected or not, in the order shown.
  for (int row = 0; row < lstFiles1->RowCount(); ++row) job.targets.push_back(TargetOfRow(RowFromTexts(lstFiles1->Row(row))));
  job.request.pattern = lines.pattern;
  job.request.caseSensitive = lines.caseSensitive;
  job.request.replacement = ParseReplacement(choice->text.toStdString(), choice->preserveCase);
  job.request.legacyEncoding = settings.LegacyTextEncoding;
  job.options = ReplaceOptionsOf(settings);
  TfrmReplacePreview preview(this, std::move(job));
  // The files changed: the run's lines are no longer theirs.
  connect(&preview, &TfrmReplacePreview::Applied, this, [this] {
    // Runs after each Apply that was not refused, which can be more than once while the preview is
    // open.
    keptLines_.Clear();
    UndoReplace1->setEnabled(true);
  });
  // Comes after the connect and before exec, so the window opens with its tree already filled.
  preview.Compute();
  preview.exec();
}

void TfrmMain::UndoReplace1Click() {
  const ReplaceOptions options = ReplaceOptionsOf(settings);
  if (ShowMessageBox(this, QStringLiteral("Put back every file of the last replace?"), QStringLiteral("Message"),
                     BoxIcon::Question, BoxButtons::YesNo) != BoxAnswer::Yes) {
    return;
  }
  const RunSummary summary = UndoLastRun(options);
  // Cleared before the refusal is looked at, so a refused undo drops the kept lines as well.
  keptLines_.Clear();
  // Asked anew, as the undo may have changed whether a run is left to put back.
  UndoReplace1->setEnabled(HasUndoableRun(options.stateFolder));
  if (!summary.refusal.empty()) {
    ShowMessageBox(this, QString::fromStdString(summary.refusal), QStringLiteral("Message"), BoxIcon::Information);
    return;
  }
  // A summary with a kept backup needs a window that can open it; the others fit the plain message
  // below.
  if (TfrmUndoSummary::HasKeptBackup(summary)) {
    TfrmUndoSummary window(this, summary, [this](const std::string& backup) { OpenWithDesktop(backup); });
    window.exec();
    return;
  }
  ShowLines(this, QStringLiteral("Undo Replace:"), summary);
}

void TfrmMain::OfferUnfinishedReplace() {
  const ReplaceOptions options = ReplaceOptionsOf(settings);
  // Set before the early return, so the menu item is right at start even when nothing was cut
  // short.
  UndoReplace1->setEnabled(HasUndoableRun(options.stateFolder));
  const std::vector<UnfinishedFile> unfinished = Unfinished(options.stateFolder);
  if (unfinished.empty()) return;
  QStringList names;
  for (const UnfinishedFile& file : unfinished) names << QString::fromStdString(file.path);
  if (ShowMessageBox(this,
                     QStringLiteral("A replace was cut short before it ended. Put back these files from their "
                                    "backups where they were left half written?\n%1")
                         .arg(names.join(QLatin1Char('\n'))),
                     QStringLiteral("Message"), BoxIcon::Question, BoxButtons::YesNo) != BoxAnswer::Yes) {
    return;
  }
  // The files are put back while the arguments are worked out, so the box appears after the work
  // and tells its result.
  ShowLines(this, QStringLiteral("Replace cut short:"), RestoreUnfinished(options));
  UndoReplace1->setEnabled(HasUndoableRun(options.stateFolder));
}

}  // namespace gleaner
