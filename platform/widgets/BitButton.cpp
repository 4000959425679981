/*
 * Draws a push button whose picture and caption are placed by its own margin and spacing, while
 * the style supplies the bevel, padding and focus frame. CaptionWidth and Gap serve both
 * ContentWidth, which measures, and paintEvent, which draws, so the two agree on the caption and
 * spacing.
 */
#include "platform/widgets/BitButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace gleaner {

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {}

int TBitBtn::CaptionWidth() const {
  // The accelerator mark takes no room when painted: "&Open" is measured as "Open".
  return text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(QString(text()).remove(QLatin1Char('&')));
}

int TBitBtn::Gap() const { return icon().isNull() || text().isEmpty() ? 0 : spacing_; }

int TBitBtn::ContentWidth() const {
  ensurePolished();  // a style sheet's font and padding
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  const int left = margin_ >= 0 ? margin_ : area.left() - rect().left();
  const int picture = icon().isNull() ? 0 : iconSize().width();
  // With margin 4, a 16-pixel picture, spacing 4, a 50-pixel caption and 6 pixels of right
  // padding, the result is 80.
  return left + picture + Gap() + CaptionWidth() + (rect().right() - area.right());
}

void TBitBtn::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // Only the bevel is asked of the style; the whole control would also bring the style's own
  // picture and caption.
  painter.drawControl(QStyle::CE_PushButtonBevel, option);

  const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  const QSize picture = icon().isNull() ? QSize() : iconSize();
  const QString caption = text();
  const int gap = Gap();
  const int contentWidth = picture.width() + gap + CaptionWidth();
  // Centred, a picture of 16, gap of 4 and caption of 40 in an area 100 wide start 20 pixels into
  // it.
  int left = margin_ >= 0 ? rect().left() + margin_ : area.left() + (area.width() - contentWidth) / 2;
  if (isDown()) left += style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);
  const int shiftY = isDown() ? style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this) : 0;

  if (!picture.isEmpty()) {
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QRect pictureRect(left, area.top() + (area.height() - picture.height()) / 2 + shiftY,
                            picture.width(), picture.height());
    icon().paint(&painter, pictureRect, Qt::AlignCenter, mode);
    left += picture.width() + gap;
  }
  if (!caption.isEmpty()) {
    // QRect's right() is the last pixel inside, hence the 1 added to get a width.
    const QRect textRect(left, area.top() + shiftY, area.right() - left + 1, area.height());
    painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                         palette(), isEnabled(), caption, QPalette::ButtonText);
  }
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace gleaner
