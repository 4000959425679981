/*
 * Combines a line edit with a browse button and reports when the user leaves the field. Browse
 * takes its starting folder from the typed path, asks the replaceable chooser or the real dialog,
 * and writes the answer back, quoted if it contains a space. Focus goes to the inner edit, so
 * leaving is detected by an event filter on it.
 */
#include "platform/widgets/FilenameEdit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QToolButton>

#include "core/settings/editor_check.h"
#include "platform/widgets/FileDialogLabels.h"

namespace gleaner {
namespace {

FileChooser& Chooser() {
  static FileChooser chooser;
  return chooser;
}

QString RealChooser(const FileBrowseRequest& request) {
  QFileDialog dialog(request.owner, request.title, request.startFolder, request.filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  LabelFileDialogBoxes(dialog);
  // An empty string stands for a cancelled dialog, and Browse then leaves the text alone.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace

TFilenameEdit::TFilenameEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), browse_(new QToolButton(this)) {
  browse_->setText(QStringLiteral("..."));
  // A click on the button leaves the focus in the edit, so browsing does not by itself count as
  // leaving the field.
  browse_->setFocusPolicy(Qt::NoFocus);
  browse_->setAccessibleName(QStringLiteral("Browse"));
  browse_->setAccessibleDescription(QStringLiteral("Choose the file in a dialog"));
  setFocusProxy(edit_);
  edit_->installEventFilter(this);
  connect(browse_, &QToolButton::clicked, this, &TFilenameEdit::Browse);
}

QString TFilenameEdit::Text() const { return edit_->text(); }

void TFilenameEdit::SetText(const QString& text) { edit_->setText(text); }

FileChooser TFilenameEdit::SetFileChooser(FileChooser chooser) {
  FileChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

void TFilenameEdit::Browse() {
  FileBrowseRequest request;
  request.owner = window();
  request.title = title_;
  request.filter = filter_;
  // Quotes are taken off first, since Browse itself may have put them there; with them the path
  // would not be recognised as absolute.
  const QFileInfo current(QString::fromStdString(Unquoted(Text().toStdString())));
  // A relative path or a missing folder leaves startFolder at its default.
  if (current.isAbsolute() && current.dir().exists()) request.startFolder = current.absolutePath();
  const QString chosen = Chooser() ? Chooser()(request) : RealChooser(request);
  if (chosen.isEmpty()) return;
  const QString path = QFileInfo(chosen).absoluteFilePath();
  // /data/my list.txt becomes "/data/my list.txt" in quotes, while /data/list.txt is stored bare.
  SetText(path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path);
}

bool TFilenameEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another window or opening a popup such as the context menu takes the focus only
    // for a while, so neither counts as leaving.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) emit Exited();
  }
  // The event is only observed; passing it to the base class lets the edit handle its focus loss
  // as usual.
  return QWidget::eventFilter(watched, event);
}

void TFilenameEdit::resizeEvent(QResizeEvent* event) {
  // The button is a square as high as the widget: at 200 by 24 the edit is 176 wide and the button
  // starts at x = 176. A widget narrower than its height gives the edit width 0, not a negative
  // one.
  const int side = height();
  edit_->setGeometry(0, 0, std::max(0, width() - side), side);
  browse_->setGeometry(width() - side, 0, side, side);
  QWidget::resizeEvent(event);
}

}  // namespace gleaner
