// The changed stretch of a preview's line, drawn in bold: the mark is held
// on the item, per column, as a character position and length.
//
// Contract: SetChangeMark stores MARK on ITEM's COLUMN; the delegate draws
// a cell with a mark as its text with the marked characters in bold, and
// any other cell as the style draws it. Marks past the text are cut at its
// end. Failure: none. User-interface thread only.
#pragma once

#include <QStyledItemDelegate>

class QTreeWidgetItem;

namespace gleaner {

struct ChangeMark {
  int start = 0;
  int length = 0;
};

void SetChangeMark(QTreeWidgetItem* item, int column, ChangeMark mark);

class ChangeMarkDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace gleaner
