/*
 * Nests a picture label in a sunken panel at fixed positions; the parent chain frees both with the
 * window.
 */
#include "ui/shell/Splash.h"

#include <QFrame>
#include <QLabel>

#include "ui/shell/Pictures.h"

namespace gleaner {

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSplash"));
  setFixedSize(400, 157);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setGeometry(0, 0, 400, 157);

  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  Image1->setGeometry(2, 2, 396, 153);
  // Drawn at exactly the label's size, so the scaling switched on above has nothing to stretch.
  Image1->setPixmap(StartupPicture({396, 153}));
}

}  // namespace gleaner
