// TfrmSplash: the borderless start-up window shown while the main window is
// being made: a lowered panel around the start-up picture.
//
// Contract: client area 400 x 157; the picture fills the panel's inside
// (396 x 153). The window has no owner; whoever shows it removes it (the
// main window, when it is shown). Failure: none.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;

namespace gleaner {

class TfrmSplash : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmSplash(QWidget* parent = nullptr);

  QFrame* Panel1;
  QLabel* Image1;
};

}  // namespace gleaner
