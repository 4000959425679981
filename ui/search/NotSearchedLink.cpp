/*
 * Keeps a flat, underlined button placed behind the text of a status label. The button is a child
 * of that label, so its position is in the label's own coordinates. ShowCount measures the label's
 * text when called and does not follow later changes, so the text has to be set first.
 */
#include "ui/search/NotSearchedLink.h"

#include <QLabel>
#include <algorithm>

namespace gleaner {

NotSearchedLink::NotSearchedLink(QLabel* status) : QPushButton(status), status_(status) {
  setObjectName(QStringLiteral("cmdNotSearched"));
  setFlat(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(QStringLiteral("Files not searched"));
  setAccessibleDescription(QStringLiteral("Opens Files Not Searched: the files the search could not read, and why"));
  setToolTip(accessibleDescription());
  QFont font = status->font();
  font.setUnderline(true);
  setFont(font);
  QPalette colours = palette();
  colours.setColor(QPalette::ButtonText, colours.color(QPalette::Link));
  setPalette(colours);
  setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 2px; }"));
  setVisible(false);
}

void NotSearchedLink::ShowCount(size_t count) {
  if (count == 0) {
    setVisible(false);
    return;
  }
  const QString said = QStringLiteral("%1 not searched").arg(count);
  setText(QStringLiteral("(%1)").arg(said));
  setAccessibleName(said);
  // The new text's size must be taken on first, because width() and height() place the button
  // below.
  adjustSize();
  // Where the status line's own text ends: its frame, its indent (half an
  // "x" in a framed label), the text, a blank.
  const QRect inside = status_->contentsRect();
  const QFontMetrics metrics(status_->font());
  const int indent = status_->indent() >= 0 ? status_->indent()
                                              : (status_->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
  const int textEnd = inside.left() + status_->margin() + indent + metrics.horizontalAdvance(status_->text()) +
                      metrics.horizontalAdvance(QLatin1Char(' '));
  // With an area from 0 to 299 and a link 90 wide, the limit is 299 + 1 - 90 = 210: text ending at
  // 120 gives 120, text ending at 250 gives 210. A link wider than the area starts at its left
  // edge.
  const int left = std::max(inside.left(), std::min(textEnd, inside.right() + 1 - width()));
  move(left, inside.top() + (inside.height() - height()) / 2);
  setVisible(true);
  raise();
}

}  // namespace gleaner
