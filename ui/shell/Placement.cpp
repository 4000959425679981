/*
 * Centres windows on the primary screen.
 */
#include "ui/shell/Placement.h"

#include <QWidget>

#include "ui/shell/Screen.h"

namespace gleaner {

QPoint CentredPosition(QSize screen, QSize window) {
  // A 367 pixel window on 1024 gets 512 - 183 = 329, where halving the difference would give 328.
  return {screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2};
}

void CentreOnScreen(QWidget* window) {
  window->move(CentredPosition(PrimaryScreenSize(), window->frameGeometry().size()));
}

}  // namespace gleaner
