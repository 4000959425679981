#include "platform/widgets/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace gleaner {
namespace {

// A title bar's icon and its three buttons, with their margins, in lines of
// the title font: about as much as window managers give them.
constexpr int kTitleBarRoomInLines = 10;

QString& Title() {
  static QString title;
  return title;
}

MessageBoxHandler& CurrentHandler() {
  static MessageBoxHandler handler;
  return handler;
}

QMessageBox::Icon QtIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Exclamation: return QMessageBox::Warning;
    case BoxIcon::Information: return QMessageBox::Information;
    case BoxIcon::Question: return QMessageBox::Question;
    case BoxIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

BoxAnswer ShowRealBox(const MessageBoxRequest& request) {
  const QMessageBox::StandardButtons buttons =
      request.buttons == BoxButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
  QMessageBox box(QtIcon(request.icon), request.caption, request.text, buttons, request.owner);
  box.setTextFormat(Qt::PlainText);
  // A box as narrow as a short text had its caption elided ("Me...ge").
  QFont titleFont = box.font();
  titleFont.setBold(true);
  const QFontMetrics title(titleFont);
  const int least = title.horizontalAdvance(request.caption) + kTitleBarRoomInLines * title.height();
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(least, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  if (request.buttons == BoxButtons::YesNo) box.setDefaultButton(QMessageBox::Yes);
  switch (box.exec()) {
    case QMessageBox::Yes: return BoxAnswer::Yes;
    case QMessageBox::No: return BoxAnswer::No;
    default: break;
  }
  // Closing a Yes/No box with Escape or its close button answers No.
  return request.buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
}

}  // namespace

BoxAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption,
                         BoxIcon icon, BoxButtons buttons) {
  MessageBoxRequest request{owner, text, caption, icon, buttons};
  // Filled in before the handler is chosen, so a handler sees the caption the user would have
  // seen.
  if (request.caption.isEmpty()) request.caption = ApplicationTitle();
  if (CurrentHandler()) return CurrentHandler()(request);
  return ShowRealBox(request);
}

void SetApplicationTitle(const QString& title) { Title() = title; }

QString ApplicationTitle() { return Title(); }

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  // A moved-from std::function has no defined content, so the new handler must be assigned right
  // after.
  MessageBoxHandler previous = std::move(CurrentHandler());
  CurrentHandler() = std::move(handler);
  return previous;
}

}  // namespace gleaner
