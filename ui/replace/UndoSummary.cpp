/*
 * Shows what an undo did with each file and lets the user open the backups that were kept. The
 * constructor turns the summary into list rows and, in step with them, a list of backup paths, so
 * a row number finds its backup. The selection, the button and a double click go through that
 * lookup, and the chosen path is handed to the caller's callback.
 */
#include "ui/replace/UndoSummary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace gleaner {
namespace {

// For display only: bytes that are not valid UTF-8 are replaced, so the path to open comes from
// backups_ and not from a row's text.
QString Text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A restored file does not count even if its summary still names a backup.
bool BackupKept(const FileSummary& file) { return file.fate != FileFate::Restored && !file.backup.empty(); }

}  // namespace

bool TfrmUndoSummary::HasKeptBackup(const RunSummary& summary) {
  for (const FileSummary& file : summary.files) {
    if (BackupKept(file)) return true;
  }
  return false;
}

TfrmUndoSummary::TfrmUndoSummary(QWidget* owner, const RunSummary& summary,
                                 std::function<void(const std::string&)> open)
    : QDialog(owner), open_(std::move(open)) {
  setObjectName(QStringLiteral("frmUndoSummary"));
  setWindowTitle(QStringLiteral("Undo Replace"));
  resize(760, 360);
  auto* layout = new QVBoxLayout(this);
  // A file neither restored nor with a backup is not in this number, though it still gets a row
  // below.
  const int kept = static_cast<int>(std::count_if(summary.files.begin(), summary.files.end(), BackupKept));
  lblHeading = new QLabel(QStringLiteral("Undo Replace: %1 restored; %2 left as %3, with %4 backup kept")
                              .arg(summary.Count(FileFate::Restored))
                              .arg(kept)
                              .arg(kept == 1 ? QStringLiteral("it is") : QStringLiteral("they are"))
                              .arg(kept == 1 ? QStringLiteral("its") : QStringLiteral("their")),
                          this);
  lblHeading->setObjectName(QStringLiteral("lblHeading"));
  lblHeading->setWordWrap(true);
  layout->addWidget(lblHeading);
  lstFiles = new QListWidget(this);
  lstFiles->setObjectName(QStringLiteral("lstFiles"));
  lstFiles->setAccessibleName(QStringLiteral("Files of the undo"));
  lstFiles->setToolTip(QStringLiteral("What the undo did with every file; a file left as it is can have its backup opened"));
  for (const FileSummary& file : summary.files) {
    new QListWidgetItem(Text(SummaryLine(file)), lstFiles);
    // Pushed for every row, empty when there is no backup; skipping one would shift the paths of
    // all later rows.
    backups_.push_back(BackupKept(file) ? file.backup : std::string());
  }
  layout->addWidget(lstFiles, 1);
  auto* buttons = new QHBoxLayout;
  cmdOpenBackup = new QPushButton(QStringLiteral("Open &backup"), this);
  cmdOpenBackup->setObjectName(QStringLiteral("cmdOpenBackup"));
  cmdOpenBackup->setToolTip(QStringLiteral("Open the selected file's kept backup with the desktop's program for its type"));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  buttons->addWidget(cmdOpenBackup);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  layout->addLayout(buttons);
  // Has to come after the controls have been created and given their tooltips, since it copies
  // what it finds.
  for (QWidget* control : findChildren<QWidget*>()) {
    if (!control->toolTip().isEmpty()) control->setAccessibleDescription(control->toolTip());
  }
  const auto followSelection = [this] { cmdOpenBackup->setEnabled(!BackupOfRow(lstFiles->currentRow()).empty()); };
  connect(lstFiles, &QListWidget::currentItemChanged, this, followSelection);
  connect(lstFiles, &QListWidget::itemDoubleClicked, this, &TfrmUndoSummary::OpenSelected);
  connect(cmdOpenBackup, &QPushButton::clicked, this, &TfrmUndoSummary::OpenSelected);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  // With backups_ of "", "b", "c" the distance is 1, so the second row is selected.
  const auto first = std::find_if(backups_.begin(), backups_.end(), [](const std::string& b) { return !b.empty(); });
  if (first != backups_.end()) lstFiles->setCurrentRow(static_cast<int>(first - backups_.begin()));
  // Without a kept backup no row is selected above and no signal comes, so the button is disabled
  // here.
  followSelection();
}

// The current row is -1 when nothing is selected; that gives an empty path, just as a row without
// a backup does.
std::string TfrmUndoSummary::BackupOfRow(int row) const {
  return row >= 0 && static_cast<size_t>(row) < backups_.size() ? backups_[static_cast<size_t>(row)] : std::string();
}

// A double click gets here even while the button is disabled, hence the check for an empty path;
// calling an empty open_ would throw.
void TfrmUndoSummary::OpenSelected() {
  const std::string backup = BackupOfRow(lstFiles->currentRow());
  if (!backup.empty() && open_) open_(backup);
}

}  // namespace gleaner
