/*
 * Paints a marked cell in two passes: the style draws the cell with its text taken out, then a
 * text layout draws the text over it with the marked stretches formatted. Cells of other columns
 * and rows without marks go to the base delegate. Marks are looked up by row number alone, so they
 * do not follow rows that are reordered and have to be set again.
 */
#include "platform/widgets/MarkedTextDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace gleaner {

MarkedTextDelegate::MarkedTextDelegate(int column, QObject* parent)
    : QStyledItemDelegate(parent), column_(column) {}

const TextMarks& MarkedTextDelegate::Marks(int row) const {
  static const TextMarks none;
  if (row < 0 || row >= static_cast<int>(rows_.size())) return none;
  return rows_[static_cast<size_t>(row)];
}

void MarkedTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const TextMarks& marks = Marks(index.row());
  if (index.column() != column_ || marks.empty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QString text = item.text;
  item.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

  const bool selected = (option.state & QStyle::State_Selected) != 0;
  QList<QTextLayout::FormatRange> ranges;
  for (const auto& [start, length] : marks) {
    // Both ends are held inside the text: in 10 characters the mark (8, 5) becomes 8 to 10, while
    // (12, 3) becomes 10 to 10 and is skipped.
    const int from = std::clamp(start, 0, static_cast<int>(text.size()));
    const int to = std::clamp(start + length, from, static_cast<int>(text.size()));
    if (to == from) continue;
    QTextLayout::FormatRange range;
    range.start = from;
    range.length = to - from;
    // Bold always, so a mark never rests on its colour alone.
    range.format.setFontWeight(QFont::Bold);
    if (!selected && color_.isValid()) range.format.setForeground(color_);
    ranges.push_back(range);
  }
  const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
  // One pixel more than the focus frame margin, as Qt's common style insets item text.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  QTextLayout layout(text, item.font);
  QTextOption textOption;
  textOption.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(textOption);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // A width far beyond a usual cell: long text is cut by the clip rectangle set below, without an
  // ellipsis.
  if (line.isValid()) line.setLineWidth(1e6);
  layout.endLayout();
  const QPalette::ColorGroup group =
      (option.state & QStyle::State_Enabled) != 0 ? QPalette::Normal : QPalette::Disabled;
  painter->save();
  painter->setClipRect(textRect);
  painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  const qreal top = textRect.top() + (textRect.height() - (line.isValid() ? line.height() : 0)) / 2.0;
  layout.draw(painter, QPointF(textRect.left() + margin, top), ranges);
  painter->restore();
}

}  // namespace gleaner
