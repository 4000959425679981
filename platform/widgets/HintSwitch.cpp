/*
 * Suppresses tool tips through an application-wide event filter that consumes ToolTip events while
 * the shared flag is off.
 */
#include "platform/widgets/HintSwitch.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>

namespace gleaner {
namespace {

bool g_shown = true;

class HintFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!g_shown && event->type() == QEvent::ToolTip) return true;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void SetHintsShown(bool shown) {
  g_shown = shown;
  static HintFilter* filter = nullptr;
  // Without an application the pointer stays null, so a later call can still install the filter,
  // which the application then owns.
  if (filter == nullptr && qApp != nullptr) {
    filter = new HintFilter(qApp);
    qApp->installEventFilter(filter);
  }
  if (!shown) QToolTip::hideText();
}

bool HintsShown() { return g_shown; }

}  // namespace gleaner
