// The program's pictures, drawn in code so that no image file has to ship:
// the three button pictures of the main window and the start-up picture of
// the splash window.
//
// Contract: a button picture is the desktop theme's icon of that meaning
// when the theme has one, else our own drawing of kButtonPictureSize. The
// start-up picture is drawn at any requested size. Failure: none.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace gleaner {

inline constexpr int kButtonPictureSize = 32;

QIcon SearchPicture();
QIcon PrintPicture();
QIcon StopPicture();

QPixmap StartupPicture(QSize size);

}  // namespace gleaner
