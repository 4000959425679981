// An item delegate that gives every item of a list the same height in
// pixels (the "item height" of a combo box's or list box's entries).
#pragma once

#include <QStyledItemDelegate>

namespace gleaner {

class FixedHeightDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  FixedHeightDelegate(int itemHeight, QObject* parent);
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int itemHeight_;
};

}  // namespace gleaner
