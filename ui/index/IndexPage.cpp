/*
 * Shows the indexes found in the cache folder and lets the user add, remove, rebuild or cancel
 * one. Refresh refills the list and ends in ShowProgress, which sets the progress line and enables
 * the buttons. Add, Rebuild and Cancel only ask IndexJobs, whose Changed and Finished signals
 * bring the page up to date; Remove deletes at once and refreshes itself.
 */
#include "ui/index/IndexPage.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

#include <filesystem>

#include "core/index/index_location.h"
#include "ui/index/IndexJobs.h"
#include "ui/prefs/PreferControls.h"

namespace gleaner {
namespace {

// Each row carries its database and folder paths under these roles, because its visible text may
// be an error message instead of a path.
constexpr int kDatabaseRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

// Returns a reference to one function shared by all pages, so SetFolderChooser can replace it in
// place. The default gives nullopt when the dialog is cancelled.
IndexPage::FolderChooser& Chooser() {
  static IndexPage::FolderChooser chooser = [](QWidget* owner) -> std::optional<std::string> {
    const QString folder = QFileDialog::getExistingDirectory(owner, QStringLiteral("Index a Folder"));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toLocal8Bit().toStdString();
  };
  return chooser;
}

// Below 1,048,576 bytes the size is rounded up to whole KB, so 1 byte gives "1 KB" and 1,025 bytes
// give "2 KB". From there on it has one decimal: 1,572,864 bytes give "1.5 MB".
QString SizeText(int64_t bytes) {
  if (bytes < (int64_t{1} << 20)) return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
  return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / (1 << 20), 0, 'f', 1);
}

QPushButton* Button(QWidget* page, const char* name, const QString& text, int left, int top,
                    const QString& description) {
  auto* button = Place(new QPushButton(text, page), name, left, top, 80, 27);
  // In a dialog a push button is auto-default, and Enter could then press it in place of the
  // dialog's own default button.
  button->setAutoDefault(false);
  // The mnemonic mark is taken out of the spoken name: "Re&build" is passed on as "Rebuild".
  Describe(button, QString(text).remove(QLatin1Char('&')), description);
  return button;
}

}  // namespace

IndexPage::IndexPage(std::function<std::string()> legacy, QWidget* parent)
    : QWidget(parent), legacy_(std::move(legacy)) {
  setObjectName(QStringLiteral("IndexPage"));
  lstIndexes = Place(new QTreeWidget(this), "lstIndexes", 8, 8, 377, 150);
  lstIndexes->setColumnCount(3);
  lstIndexes->setHeaderLabels({QStringLiteral("Indexed folder"), QStringLiteral("Size"),
                               QStringLiteral("Brought up to date")});
  lstIndexes->setRootIsDecorated(false);
  lstIndexes->header()->resizeSection(0, 170);
  lstIndexes->header()->resizeSection(1, 60);
  Describe(lstIndexes, QStringLiteral("Indexed folders"),
           QStringLiteral("Folders searched through an index; a search's rows are always those of a plain search"));
  cmdAddIndex = Button(this, "cmdAddIndex", QStringLiteral("&Add..."), 8, 164,
                       QStringLiteral("Choose a folder and build its index in the background"));
  cmdRemoveIndex = Button(this, "cmdRemoveIndex", QStringLiteral("&Remove"), 96, 164,
                          QStringLiteral("Delete the selected folder's index; the folder is not touched"));
  cmdRebuildIndex = Button(this, "cmdRebuildIndex", QStringLiteral("Re&build"), 184, 164,
                           QStringLiteral("Build the selected folder's index again"));
  cmdCancelIndex = Button(this, "cmdCancelIndex", QStringLiteral("Cance&l"), 305, 164,
                          QStringLiteral("Stop the index being built; the old index stays"));
  lblIndexProgress = Place(new QLabel(this), "lblIndexProgress", 8, 198, 377, 20);
  // Folder names and error texts are shown as they are; a label left to detect the format could
  // take a "<" in them for markup.
  lblIndexProgress->setTextFormat(Qt::PlainText);
  Describe(lblIndexProgress, QStringLiteral("Index progress"), QStringLiteral("What the index being built has done"));

  connect(cmdAddIndex, &QPushButton::clicked, this, &IndexPage::cmdAddIndexClick);
  connect(cmdRemoveIndex, &QPushButton::clicked, this, &IndexPage::cmdRemoveIndexClick);
  connect(cmdRebuildIndex, &QPushButton::clicked, this, &IndexPage::cmdRebuildIndexClick);
  connect(cmdCancelIndex, &QPushButton::clicked, this, &IndexPage::cmdCancelIndexClick);
  // Rebuild and Remove depend on the selected row, so a new selection has to set the buttons
  // again.
  connect(lstIndexes, &QTreeWidget::currentItemChanged, this, &IndexPage::ShowProgress);
  IndexJobs& jobs = IndexJobs::Instance();
  connect(&jobs, &IndexJobs::Changed, this, &IndexPage::ShowProgress);
  connect(&jobs, &IndexJobs::Finished, this, [this](const QString& sentence) {
    // Stored before Refresh, which ends by showing this sentence once no build runs.
    lastSentence_ = sentence;
    Refresh();
  });
  Refresh();
}

IndexPage::FolderChooser IndexPage::SetFolderChooser(FolderChooser chooser) {
  FolderChooser old = std::move(Chooser());
  Chooser() = std::move(chooser);
  return old;
}

void IndexPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
}

void IndexPage::Refresh() {
  // Taken before clear, which deletes the items; the row with the same database path is selected
  // again below, if it is still listed.
  const std::string selected = SelectedDatabase();
  lstIndexes->clear();
  for (const IndexListing& index : ListIndexes(DefaultIndexCacheFolder())) {
    auto* item = new QTreeWidgetItem(lstIndexes);
    const QString folder = QString::fromLocal8Bit(index.folder.c_str());
    if (index.error.empty()) {
      item->setText(0, folder);
      // The stored time is in nanoseconds and Qt wants milliseconds: 1,500,000,000 becomes 1,500.
      item->setText(2, QDateTime::fromMSecsSinceEpoch(index.finishedNs / 1000000).toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    } else {
      item->setText(0, QStringLiteral("(unreadable: %1)").arg(QString::fromLocal8Bit(index.error.c_str())));
    }
    item->setText(1, SizeText(index.bytes));
    item->setToolTip(0, QString::fromLocal8Bit(index.database.c_str()));
    item->setData(0, kDatabaseRole, QString::fromLocal8Bit(index.database.c_str()));
    item->setData(0, kFolderRole, folder);
    if (index.database == selected) lstIndexes->setCurrentItem(item);
  }
  ShowProgress();
}

// Runs on every tick of a build, so it touches only the label and the buttons and leaves the list
// to Refresh.
void IndexPage::ShowProgress() {
  IndexJobs& jobs = IndexJobs::Instance();
  lblIndexProgress->setText(jobs.Running() ? jobs.ProgressText() : lastSentence_);
  cmdCancelIndex->setEnabled(jobs.Running());
  cmdAddIndex->setEnabled(!jobs.Running());
  // A row whose folder is not known cannot be rebuilt, yet it can be removed as long as its
  // database path is there.
  cmdRebuildIndex->setEnabled(!jobs.Running() && !SelectedFolder().empty());
  cmdRemoveIndex->setEnabled(!jobs.Running() && !SelectedDatabase().empty());
}

// Empty when no row is current; the callers take that as nothing to do.
std::string IndexPage::SelectedDatabase() const {
  const QTreeWidgetItem* item = lstIndexes->currentItem();
  return item ? item->data(0, kDatabaseRole).toString().toLocal8Bit().toStdString() : std::string();
}

std::string IndexPage::SelectedFolder() const {
  const QTreeWidgetItem* item = lstIndexes->currentItem();
  return item ? item->data(0, kFolderRole).toString().toLocal8Bit().toStdString() : std::string();
}

void IndexPage::cmdAddIndexClick() {
  const std::optional<std::string> folder = Chooser()(this);
  if (!folder) return;
  IndexJobs::Instance().Start(*folder, legacy_());
}

void IndexPage::cmdRemoveIndexClick() {
  const std::string database = SelectedDatabase();
  // Checked here as well as by the button's state, since the slot is public and an index must not
  // be deleted under a running build.
  if (database.empty() || IndexJobs::Instance().Running()) return;
  std::error_code error;
  // With the error code given, a failed deletion is reported through it. A path already gone is no
  // error, and the row then just leaves the list.
  std::filesystem::remove_all(database, error);
  // Success clears the line, so the sentence of an earlier build does not stay beside the changed
  // list.
  lastSentence_ = error ? QStringLiteral("The index could not be removed: %1").arg(QString::fromStdString(error.message()))
                        : QString();
  Refresh();
}

void IndexPage::cmdRebuildIndexClick() {
  const std::string folder = SelectedFolder();
  // Without a list of changed files, Start reads the whole folder again, in the legacy encoding
  // set at this moment.
  if (!folder.empty()) IndexJobs::Instance().Start(folder, legacy_());
}

// Only asks for the stop; the buttons change when Poll finds that the worker has ended.
void IndexPage::cmdCancelIndexClick() { IndexJobs::Instance().Cancel(); }

}  // namespace gleaner
