// Where a window goes on the screen: centred by integer halves, as the
// start-up code and the dialogs place themselves.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace gleaner {

// left = screen width / 2 - window width / 2, top likewise; each half is
// rounded toward zero before the subtraction.
QPoint CentredPosition(QSize screen, QSize window);

// Moves WINDOW (its frame, for a top-level window) to the centre of the
// primary screen.
void CentreOnScreen(QWidget* window);

}  // namespace gleaner
