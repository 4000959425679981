/*
 * Shows planned changes as a tree of files and lines with tick boxes, and carries out the plans
 * with the ticks the user left. Compute fills preview_ from the job, Fill makes tree items that
 * hold their index into it, and TickChanged follows those indices to write a tick back. The tree
 * is thus a view, and preview_ is what Apply hands on. The constructor leaves the tree empty, so
 * Compute has to run before the window is shown; after a finished Apply it also clears the summary
 * and makes a further Apply possible.
 */
#include "ui/replace/ReplacePreview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/widgets/MessageBox.h"
#include "ui/replace/ChangeMarks.h"

namespace gleaner {
namespace {

// Holds a file's index on a top-level item and, on a child, the change's index within that file.
// The marks in ChangeMarks use the next role up, so neither overwrites the other.
constexpr int kIndexRole = Qt::UserRole;

// The size is passed along so that a zero byte inside a line does not end the text there.
QString Text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The mark of LINE's bytes [start, start + length) in characters.
ChangeMark MarkOf(const std::string& line, int32_t start, int32_t length) {
  // Both parts are decoded to count characters: in "é = 1" the last digit is at byte 5, the five
  // bytes before it decode to 4 characters, and the mark becomes {4, 1}. Negative values count as
  // 0; a start beyond the line's end would make substr throw.
  const auto at = static_cast<size_t>(std::max(0, start));
  return {static_cast<int>(Text(line.substr(0, at)).size()),
          static_cast<int>(Text(line.substr(at, static_cast<size_t>(std::max(0, length)))).size())};
}

QString Plural(int n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

// Ties the Cancel button to a flag the long call can look at. The flag is captured by reference,
// so it belongs to the caller and has to live as long as that call.
std::atomic<bool>* ProgressCancel(QProgressDialog& progress, std::atomic<bool>& cancel) {
  QObject::connect(&progress, &QProgressDialog::canceled, [&cancel] { cancel = true; });
  return &cancel;
}

}  // namespace

TfrmReplacePreview::TfrmReplacePreview(QWidget* owner, ReplaceJob job) : QDialog(owner), job_(std::move(job)) {
  setObjectName(QStringLiteral("frmReplacePreview"));
  setWindowTitle(QStringLiteral("Replace Preview"));
  resize(900, 600);
  auto* layout = new QVBoxLayout(this);
  lblCounts = new QLabel(this);
  lblCounts->setObjectName(QStringLiteral("lblCounts"));
  // Spoken as what it says: "3 changes in 2 files to replace".
  layout->addWidget(lblCounts);
  treChanges = new QTreeWidget(this);
  treChanges->setObjectName(QStringLiteral("treChanges"));
  treChanges->setAccessibleName(QStringLiteral("Files and changes"));
  treChanges->setToolTip(QStringLiteral("Untick a file or a change to leave it as it is"));
  treChanges->setHeaderLabels({QStringLiteral("File or line"), QStringLiteral("Before"), QStringLiteral("After")});
  treChanges->setUniformRowHeights(true);
  // The view does not take ownership of a delegate, so the tree is made its parent to have it
  // deleted.
  treChanges->setItemDelegate(new ChangeMarkDelegate(treChanges));
  treChanges->header()->setSectionResizeMode(QHeaderView::Interactive);
  treChanges->setColumnWidth(0, 300);
  treChanges->setColumnWidth(1, 280);
  layout->addWidget(treChanges, 1);
  txtSummary = new QPlainTextEdit(this);
  txtSummary->setObjectName(QStringLiteral("txtSummary"));
  txtSummary->setAccessibleName(QStringLiteral("Summary"));
  txtSummary->setToolTip(QStringLiteral("What Apply did with every file"));
  txtSummary->setReadOnly(true);
  txtSummary->setVisible(false);
  layout->addWidget(txtSummary);
  auto* buttons = new QHBoxLayout;
  cmdPreviewAgain = new QPushButton(QStringLiteral("Preview &again"), this);
  cmdPreviewAgain->setObjectName(QStringLiteral("cmdPreviewAgain"));
  cmdPreviewAgain->setToolTip(QStringLiteral("Read the files again and show what would change now"));
  cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
  cmdApply->setObjectName(QStringLiteral("cmdApply"));
  cmdApply->setToolTip(QStringLiteral("Write the ticked changes; each file is backed up first"));
  cmdClose = new QPushButton(QStringLiteral("&Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  buttons->addWidget(cmdPreviewAgain);
  buttons->addStretch(1);
  buttons->addWidget(cmdApply);
  buttons->addWidget(cmdClose);
  layout->addLayout(buttons);
  for (QWidget* control : findChildren<QWidget*>()) {
    if (!control->toolTip().isEmpty()) control->setAccessibleDescription(control->toolTip());
  }
  connect(cmdApply, &QPushButton::clicked, this, &TfrmReplacePreview::Apply);
  connect(cmdPreviewAgain, &QPushButton::clicked, this, &TfrmReplacePreview::Compute);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(treChanges, &QTreeWidget::itemChanged, this, &TfrmReplacePreview::TickChanged);
}

void TfrmReplacePreview::Compute() {
  QProgressDialog progress(QStringLiteral("Reading the files..."), QStringLiteral("Cancel"), 0,
                           static_cast<int>(job_.targets.size()), this);
  progress.setWindowTitle(QStringLiteral("Replace"));
  // Work expected to end within half a second shows no progress window.
  progress.setMinimumDuration(500);
  std::atomic<bool> cancel{false};
  preview_ = PlanFiles(job_.targets, job_.request, ProgressCancel(progress, cancel), [&](size_t done, size_t) {
    progress.setValue(static_cast<int>(done));
    // Lets a click on Cancel reach the flag while PlanFiles is still busy; without it the click
    // would wait until the end.
    QCoreApplication::processEvents();
  });
  progress.reset();
  // The last run's summary has to go, because TickChanged keeps Apply disabled while it lists
  // files.
  summary_ = {};
  txtSummary->clear();
  txtSummary->setVisible(false);
  Fill();
}

void TfrmReplacePreview::Fill() {
  // Setting texts and ticks sends itemChanged just as a click does; this keeps TickChanged from
  // acting on items that are half built.
  filling_ = true;
  treChanges->clear();
  for (size_t i = 0; i < preview_.files.size(); ++i) {
    const FilePlan& plan = preview_.files[i];
    auto* file = new QTreeWidgetItem(treChanges);
    file->setData(0, kIndexRole, static_cast<int>(i));
    QString path = Text(plan.path);
    // Further paths of the same plan share its row: a.txt with b.txt reads "a.txt = b.txt".
    for (const std::string& same : plan.samePaths) path += QStringLiteral(" = ") + Text(same);
    file->setText(0, path);
    QStringList notes;
    if (!plan.encodingLabel.empty()) notes << Text(plan.encodingLabel);
    for (const std::string& warning : plan.warnings) notes << Text(warning);
    if (!plan.refusal.empty()) {
      file->setText(1, QStringLiteral("Not offered: ") + Text(plan.refusal));
      // A refused file keeps its row to tell why, but gets neither a tick box nor rows for its
      // changes.
      file->setDisabled(true);
      continue;
    }
    file->setText(1, Plural(static_cast<int>(plan.changes.size()), "change", "changes") +
                         (notes.isEmpty() ? QString() : QStringLiteral("; ") + notes.join(QStringLiteral("; "))));
    file->setFlags(file->flags() | Qt::ItemIsUserCheckable);
    file->setCheckState(0, plan.ticked ? Qt::Checked : Qt::Unchecked);
    for (size_t j = 0; j < plan.changes.size(); ++j) {
      const Change& change = plan.changes[j];
      auto* item = new QTreeWidgetItem(file);
      item->setData(0, kIndexRole, static_cast<int>(j));
      item->setText(0, QStringLiteral("Line %1").arg(change.line));
      item->setText(1, Text(change.oldLine));
      item->setText(2, Text(change.newLine));
      SetChangeMark(item, 1, MarkOf(change.oldLine, change.oldMark, change.oldMarkLength));
      SetChangeMark(item, 2, MarkOf(change.newLine, change.newMark, change.newMarkLength));
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, change.ticked ? Qt::Checked : Qt::Unchecked);
    }
  }
  treChanges->expandAll();
  filling_ = false;
  // Nothing to change leaves Apply disabled from the start.
  cmdApply->setEnabled(preview_.Changes() > 0);
  cmdPreviewAgain->setVisible(false);
  ShowCounts();
}

void TfrmReplacePreview::ShowCounts() {
  QString text = QStringLiteral("%1 in %2 to replace")
                     .arg(Plural(preview_.Changes(), "change", "changes"), Plural(preview_.Files(), "file", "files"));
  if (preview_.cancelled) text += QStringLiteral(" (the reading was cancelled: not every file was read)");
  lblCounts->setText(text);
}

void TfrmReplacePreview::TickChanged(QTreeWidgetItem* item, int column) {
  // The tick boxes are in column 0; the other columns hold the text before and after.
  if (filling_ || column != 0) return;
  const bool ticked = item->checkState(0) == Qt::Checked;
  const int index = item->data(0, kIndexRole).toInt();
  if (item->parent() == nullptr) {
    // The file's own flag alone is set. Its changes keep their ticks, so unticking a file and
    // ticking it again loses no choice made below it.
    preview_.files[static_cast<size_t>(index)].ticked = ticked;
  } else {
    const int file = item->parent()->data(0, kIndexRole).toInt();
    preview_.files[static_cast<size_t>(file)].changes[static_cast<size_t>(index)].ticked = ticked;
  }
  // After a run the ticks can still be moved, but Apply stays off while the summary lists files.
  cmdApply->setEnabled(summary_.files.empty() && preview_.Changes() > 0);
  ShowCounts();
}

void TfrmReplacePreview::Apply() {
  const int files = preview_.Files();
  QProgressDialog progress(QStringLiteral("Replacing..."), QStringLiteral("Cancel"), 0, files, this);
  progress.setWindowTitle(QStringLiteral("Replace"));
  progress.setMinimumDuration(500);
  std::atomic<bool> cancel{false};
  // A copy, because the cancel flag and the progress function refer to locals of this call; left
  // in job_.options they would outlive what they point to.
  ReplaceOptions options = job_.options;
  options.cancel = ProgressCancel(progress, cancel);
  options.progress = [&](size_t done, size_t, const std::string& path) {
    progress.setLabelText(QStringLiteral("Replacing in %1").arg(Text(path)));
    progress.setValue(static_cast<int>(done));
    QCoreApplication::processEvents();
  };
  // The whole list goes in, unticked files included; the ticks travel inside the plans.
  summary_ = ApplyPlans(preview_.files, options);
  progress.reset();
  // A refused run returns with Apply and the summary box as they were and sends no Applied, so the
  // user can press Apply again.
  if (!summary_.refusal.empty()) {
    ShowMessageBox(this, Text(summary_.refusal), QStringLiteral("Error"), BoxIcon::Exclamation);
    return;
  }
  QStringList lines;
  // Reads, for instance, "2 files replaced, 1 skipped, 0 failed; cancelled, the rest not done".
  // When a run is both cancelled and stopped, cancelled is the word shown.
  lines << QStringLiteral("%1, %2 skipped, %3 failed%4")
               .arg(Plural(summary_.Count(FileFate::Replaced), "file replaced", "files replaced"))
               .arg(summary_.Count(FileFate::Skipped))
               .arg(summary_.Count(FileFate::Failed))
               .arg(summary_.cancelled ? QStringLiteral("; cancelled, the rest not done")
                    : summary_.stopped ? QStringLiteral("; stopped, the rest not done")
                                       : QString());
  for (const FileSummary& file : summary_.files) lines << Text(SummaryLine(file));
  txtSummary->setPlainText(lines.join(QLatin1Char('\n')));
  txtSummary->setVisible(true);
  cmdApply->setEnabled(false);
  cmdPreviewAgain->setVisible(true);
  if (summary_.changedSince) cmdPreviewAgain->setFocus();
  // Sent last, once the window shows the result, and for a cancelled or stopped run too, since
  // some files may already have been written by then.
  emit Applied();
}

}  // namespace gleaner
