#include "ui/ShutdownClose.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace gleaner {
namespace {

// Nested modal loops unwind one at a time once control is back in them;
// each box closed here only has to stop waiting for the user.
void CloseModalWindows() {
  QWidget* previous = nullptr;
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (modal == previous) {  // it refused its close: take it down as Esc would
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->hide();
      }
      if (QApplication::activeModalWidget() == modal) return;
      continue;
    }
    previous = modal;
    modal->close();
  }
}

}  // namespace

void CloseForShutdown() {
  CloseModalWindows();
  bool anyShown = false;
  for (const QPointer<QWidget>& window : [] {
         QList<QPointer<QWidget>> windows;
         for (QWidget* widget : QApplication::topLevelWidgets()) windows.append(widget);
         return windows;
       }()) {
    if (window.isNull() || !window->isVisible() || !window->isWindow()) continue;
    anyShown = true;
    window->close();
  }
  // Before the loop runs (the splash still up) quitting now would be lost.
  if (!anyShown) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

}  // namespace gleaner
