#include "ui/shell/ShutdownClose.h"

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

// A dialog inside exec() carries WA_ShowModal until its loop ends; one
// closed before that loop began (a box raised while the dialog was being
// shown) would then wait, hidden, for an answer no one can give.
bool WaitsHidden(QWidget* window) {
  return qobject_cast<QDialog*>(window) != nullptr && window->testAttribute(Qt::WA_ShowModal) &&
         !window->isVisible();
}

// Keeps ending what the close left behind: a modal loop entered after the
// signal, a box raised while a window unwound. It lets go once a turn finds
// nothing left, so nothing outlives the close it serves.
class ShutdownSweep : public QObject {
 public:
  static void Start() {
    static QPointer<ShutdownSweep> sweep;
    if (sweep.isNull()) sweep = new ShutdownSweep;
  }

 private:
  ShutdownSweep() : QObject(qApp) {
    setObjectName(QStringLiteral("ShutdownSweep"));
    connect(&timer_, &QTimer::timeout, this, &ShutdownSweep::Turn);
    timer_.start(kTurnMs);
  }

  void Turn() {
    bool found = false;
    CloseModalWindows();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (WaitsHidden(window)) {
        found = true;
        // Only a hide ends a dialog's loop, and a hidden one is not hidden
        // again: it is shown for the moment its close takes.
        window->show();
        static_cast<QDialog*>(window)->reject();
      } else if (window->isVisible()) {
        found = true;
        window->close();
      }
    }
    if (!found) deleteLater();
  }

  static constexpr int kTurnMs = 50;
  QTimer timer_;
};

bool g_asked = false;

}  // namespace

bool ShutdownAsked() { return g_asked; }

void CloseForShutdown() {
  g_asked = true;
  ShutdownSweep::Start();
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
