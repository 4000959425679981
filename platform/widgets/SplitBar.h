// TSplitBar: a thin horizontal bar the user drags up or down to share the
// height between the control above it and the one below. It moves nothing
// itself: it reports how far the pointer went since the press, and the
// window that owns it lays its controls out again. The keyboard does the
// same with the Up and Down arrows (kKeyStep pixels a press), so the bar is
// usable without a mouse.
//
// Failure: none. User-interface thread only.
#pragma once

#include <QWidget>

namespace gleaner {

class TSplitBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kKeyStep = 8;

  explicit TSplitBar(QWidget* parent = nullptr);

 signals:
  // A drag began (the owner notes where its boundary stands).
  void Pressed();
  // DELTA pixels downwards since the press (negative: upwards).
  void Dragged(int delta);
  // One step of the keyboard: DELTA pixels downwards.
  void Stepped(int delta);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int pressY_ = 0;
  bool dragging_ = false;
};

}  // namespace gleaner
