// Going to a folder without walking the directory list to it: File, Go to
// Folder (Ctrl+L) for a typed or pasted path, and a folder (or a file, for
// its folder and its name) dropped on the window. And File, Files Not
// Searched, the files the last run could not read, with the count offered
// in the status line's hint and as a link after its summary.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "core/search/row_texts.h"
#include "core/search/searchrun.h"
#include "platform/widgets/DirectoryListBox.h"
#include "ui/folders/GoToFolder.h"
#include "ui/main/Mainform.h"
#include "ui/search/NotSearched.h"
#include "ui/search/NotSearchedLink.h"

namespace gleaner {
namespace {

// The one local path a drop carries, or empty.
QString DroppedPath(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void TfrmMain::GoToFolder1Click() {
  TfrmGoToFolder dialog(this, Dir1->Directory(),
                        [this](const std::string& folder) { return Dir1->SetDirectory(folder); });
  dialog.exec();
}

bool TfrmMain::DropPath(const QString& dropped) {
  const QFileInfo info(dropped);
  if (info.isDir()) return Dir1->SetDirectory(TextToPath(dropped));
  if (!info.isFile() || !Dir1->SetDirectory(TextToPath(info.absolutePath()))) return false;
  txtFilespec->setText(info.fileName());
  return true;
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedPath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  // A run reads the folder and the masks as it goes: not now.
  if (searchRun_ && searchRun_->Running()) return;
  const QString dropped = DroppedPath(event->mimeData());
  if (!dropped.isEmpty() && DropPath(dropped)) event->acceptProposedAction();
}

void TfrmMain::FilesNotSearched1Click() {
  static const std::vector<NotSearchedFile> none;
  TfrmNotSearched dialog(this, searchRun_ ? searchRun_->NotSearched() : none);
  dialog.exec();
}

void TfrmMain::ShowNotSearchedCount() {
  const size_t count = searchRun_ ? searchRun_->NotSearched().size() : 0;
  FilesNotSearched1->setEnabled(count > 0);
  const QString hint =
      count == 0 ? QString()
                 : QStringLiteral("%1 could not be read: File, Files Not Searched lists %2.")
                       .arg(count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count),
                            count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
  pnlStatus->setToolTip(hint);
  pnlStatus->setAccessibleDescription(hint);
  cmdNotSearched->ShowCount(count);
}

}  // namespace gleaner
