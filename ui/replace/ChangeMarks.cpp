/*
 * Keeps a mark as a QPoint in the item's own data, x for the start and y for the length, and
 * paints marked cells in two passes: the style draws the cell without its text, then the text goes
 * on top in three runs, the middle one bold.
 */
#include "ui/replace/ChangeMarks.h"

#include <QApplication>
#include <QPainter>
#include <QTreeWidgetItem>

namespace gleaner {
namespace {

constexpr int kMarkRole = Qt::UserRole + 1;

}  // namespace

void SetChangeMark(QTreeWidgetItem* item, int column, ChangeMark mark) {
  item->setData(column, kMarkRole, QPoint(mark.start, mark.length));
}

void ChangeMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QVariant mark = index.data(kMarkRole);
  if (!mark.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QString text = cell.text;
  // Emptied so that the style draws background and selection but no text, which would show through
  // under the runs below.
  cell.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
  const QPoint stretch = mark.toPoint();
  const int start = std::clamp(stretch.x(), 0, static_cast<int>(text.size()));
  // Limited to what is left after start: in a text of 10 characters, a mark at 8 with length 5 is
  // cut to 2.
  const int length = std::clamp(stretch.y(), 0, static_cast<int>(text.size()) - start);
  QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget).adjusted(2, 0, -2, 0);
  painter->save();
  painter->setPen(cell.palette.color(cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
  QFont bold = cell.font;
  bold.setBold(true);
  const QString parts[3] = {text.left(start), text.mid(start, length), text.mid(start + length)};
  for (int i = 0; i < 3 && area.width() > 0; ++i) {
    painter->setFont(i == 1 ? bold : cell.font);
    const QFontMetrics metrics(painter->font());
    const QString shown = metrics.elidedText(parts[i], Qt::ElideRight, area.width());
    painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    // The next run starts where this one ended; the loop stops once no width is left.
    area.setLeft(area.left() + metrics.horizontalAdvance(shown));
  }
  painter->restore();
}

}  // namespace gleaner
