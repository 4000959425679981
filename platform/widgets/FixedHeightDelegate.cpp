/*
 * Keeps the width the styled delegate computes for an item and replaces only the height, so every
 * row comes out equally tall.
 */
#include "platform/widgets/FixedHeightDelegate.h"

namespace gleaner {

FixedHeightDelegate::FixedHeightDelegate(int itemHeight, QObject* parent)
    : QStyledItemDelegate(parent), itemHeight_(itemHeight) {}

QSize FixedHeightDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  return {QStyledItemDelegate::sizeHint(option, index).width(), itemHeight_};
}

}  // namespace gleaner
