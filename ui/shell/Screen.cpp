/*
 * Asks Qt for the primary screen on each call and keeps nothing between calls.
 */
#include "ui/shell/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace gleaner {

QSize PrimaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->size() : QSize(1024, 768);
}

}  // namespace gleaner
