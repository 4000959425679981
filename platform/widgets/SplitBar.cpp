#include "platform/widgets/SplitBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace gleaner {

TSplitBar::TSplitBar(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::SplitVCursor);
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
}

void TSplitBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // Screen coordinates: the bar itself moves while it is dragged.
  pressY_ = static_cast<int>(event->globalPosition().y());
  dragging_ = true;
  emit Pressed();
}

void TSplitBar::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  emit Dragged(static_cast<int>(event->globalPosition().y()) - pressY_);
}

void TSplitBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

void TSplitBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) return emit Stepped(-kKeyStep);
  if (event->key() == Qt::Key_Down) return emit Stepped(kKeyStep);
  QWidget::keyPressEvent(event);
}

void TSplitBar::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  // The style's own splitter handle, as between panes stacked one above
  // the other: it is what users know to drag.
  option.state &= ~QStyle::State_Horizontal;
  style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

}  // namespace gleaner
