// gleaner-first-paint: the window's start as the program makes it (the
// popup menus' accessible side, the application, the start-up with its
// splash and settings, the main window shown), ended at the main window's
// first paint. Prints "first paint: N ms" (from main's entry) as soon as
// the window (or a control in it) has painted, then closes the window as
// a user would, so the private folder goes; a caller that times the process
// from its start to that line has the whole start, the loading of Qt's
// libraries included.
//
//   gleaner-first-paint
//
// Offscreen unless QT_QPA_PLATFORM names a window system. Settings come
// from the user's settings file, as the program's do.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <clocale>
#include <cstdio>

#include "platform/widgets/PopupReach.h"
#include "ui/main/Mainform.h"
#include "ui/shell/Startup.h"

namespace {

class FirstPaint : public QObject {
 public:
  explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The main window or any control in it: whichever paints first.
    auto* widget = event->type() == QEvent::Paint && !painted_ ? qobject_cast<QWidget*>(watched) : nullptr;
    auto* window = widget != nullptr ? dynamic_cast<gleaner::TfrmMain*>(widget->window()) : nullptr;
    if (window != nullptr) {
      painted_ = true;
      std::printf("first paint: %lld ms\n", static_cast<long long>(clock_.elapsed()));
      std::fflush(stdout);
      QTimer::singleShot(0, window, [window] { window->close(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const QElapsedTimer& clock_;
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  std::setlocale(LC_ALL, "");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  gleaner::ExposePopupMenus();
  int qtArgc = argc > 0 ? 1 : 0;
  QApplication application(qtArgc, argv);
  FirstPaint watch(clock);
  application.installEventFilter(&watch);  // before the window exists: its first paint may come early
  return gleaner::RunGleaner(gleaner::PrimaryScreenSize);
}
