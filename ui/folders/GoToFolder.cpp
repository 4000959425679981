/*
 * Turns typed text into a full folder path and hands it to a callback that opens it. Both the Go
 * button and Return pressed in the completion list lead to cmdGoClick, which resolves the text
 * with FolderOfTyped and accepts the dialog only if go_ takes the path. Relative text is resolved
 * against current_, a copy taken when the window is made. The window itself changes no folder;
 * that is left to go_.
 */
#include "ui/folders/GoToFolder.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/search/row_texts.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MessageBox.h"

namespace gleaner {

TfrmGoToFolder::TfrmGoToFolder(QWidget* owner, const std::string& current,
                               std::function<bool(const std::string&)> go)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      current_(current),
      go_(std::move(go)) {
  setObjectName(QStringLiteral("frmGoToFolder"));
  setWindowTitle(QStringLiteral("Go to Folder"));
  setAccessibleName(QStringLiteral("Go to Folder"));
  setAccessibleDescription(QStringLiteral("Type or paste the path of the folder to search from"));
  setFont(DesignFont(13));

  txtFolder = new QLineEdit(PathToText(current), this);
  txtFolder->setObjectName(QStringLiteral("txtFolder"));
  txtFolder->setMinimumWidth(460);
  txtFolder->selectAll();
  const QString hint = QStringLiteral(
      "Type or paste a folder's path; folder names are completed as you type.\n"
      "A path may start with ~ (your home folder) or be relative to the current folder.");
  txtFolder->setToolTip(hint);
  txtFolder->setAccessibleName(QStringLiteral("Folder"));
  txtFolder->setAccessibleDescription(hint);
  // Only folders are offered, and the model reads the disk as it is browsed.
  auto* folders = new QFileSystemModel(this);
  // Hidden is included so that folders whose names begin with a dot are completed too.
  folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
  folders->setRootPath(QString());
  auto* completer = new QCompleter(folders, this);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  txtFolder->setCompleter(completer);
  // The list takes Return for itself while it is open; this filter, put on
  // after the completer's own, sees the key first.
  completions_ = completer->popup();
  completions_->installEventFilter(this);

  lblFolder = new QLabel(QStringLiteral("&Folder:"), this);
  lblFolder->setObjectName(QStringLiteral("lblFolder"));
  lblFolder->setBuddy(txtFolder);

  cmdGo = new QPushButton(QStringLiteral("&Go"), this);
  cmdGo->setObjectName(QStringLiteral("cmdGo"));
  // Return in txtFolder presses the default button, so the field needs no handler of its own.
  cmdGo->setDefault(true);
  cmdGo->setAccessibleName(QStringLiteral("Go"));
  cmdGo->setAccessibleDescription(QStringLiteral("Opens the folder typed"));
  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAccessibleName(QStringLiteral("Cancel"));
  cmdCancel->setAccessibleDescription(QStringLiteral("Closes without changing the folder"));
  connect(cmdGo, &QPushButton::clicked, this, &TfrmGoToFolder::cmdGoClick);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(lblFolder, 0, 0);
  layout->addWidget(txtFolder, 0, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdGo);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons, 1, 0, 1, 2);
}

// With current "/work", "src" gives "/work/src" and "~/docs" gives the home path plus "/docs".
// "~name" is not expanded and counts as relative. Blank text gives an empty string, which callers
// must expect.
std::string TfrmGoToFolder::FolderOfTyped(const QString& text, const std::string& current) {
  QString typed = text.trimmed();
  if (typed == QStringLiteral("~") || typed.startsWith(QStringLiteral("~/"))) {
    typed = QDir::homePath() + typed.mid(1);
  }
  std::string path = TextToPath(typed);
  // At the root, current is left out, so "src" gives "/src" and not "//src".
  if (!path.empty() && path.front() != '/') path = (current == "/" ? "" : current) + "/" + path;
  return path;
}

bool TfrmGoToFolder::eventFilter(QObject* watched, QEvent* event) {
  if (watched != completions_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  // Returning false passes the key on to the list's own handling.
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  if (!QFileInfo(QString::fromStdString(FolderOfTyped(txtFolder->text(), current_))).isDir()) return false;
  // The popup goes first, since cmdGoClick may close the window or open a message box while it
  // would still be up.
  completions_->hide();
  cmdGoClick();
  // Returning true swallows the key; otherwise the list would also act on it.
  return true;
}

void TfrmGoToFolder::cmdGoClick() {
  const std::string folder = FolderOfTyped(txtFolder->text(), current_);
  // The empty test comes first, so go_ is not called without a path; go_ must hold a function, as
  // calling an empty std::function throws.
  if (!folder.empty() && go_(folder)) {
    accept();
    return;
  }
  ShowMessageBox(this, QStringLiteral("\"%1\" is not a folder").arg(txtFolder->text().trimmed()),
                 QStringLiteral("Error"), BoxIcon::Exclamation);
  txtFolder->setFocus();
}

}  // namespace gleaner
