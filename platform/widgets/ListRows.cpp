/*
 * Stores all rows in one vector, of which the first shownRows_ are known to the views and the rest
 * are pending. AddRow only appends; Flush announces the pending tail, either at once or from the
 * single-shot timer. Methods that change columns or existing rows flush first, while SetRows
 * resets the model outright. The model overrides report shown rows only, whereas RowCount, Row and
 * Text also reach pending ones.
 */
#include "platform/widgets/ListRows.h"

namespace gleaner {

ListRows::ListRows(QObject* parent) : QAbstractTableModel(parent) {
  flushTimer_.setSingleShot(true);
  flushTimer_.setInterval(kBatchMs);
  connect(&flushTimer_, &QTimer::timeout, this, &ListRows::Flush);
  sinceFlush_.start();
}

void ListRows::SetColumns(const QStringList& captions) {
  Flush();
  beginResetModel();
  captions_ = captions;
  // Columns that remain keep the alignment they had; only added ones start left-aligned.
  alignments_.resize(captions.size(), Qt::AlignLeft);
  endResetModel();
}

void ListRows::SetColumnAlignment(int column, Qt::Alignment alignment) {
  if (column < 0 || column >= ColumnCount()) return;
  alignments_[column] = alignment;
  emit headerDataChanged(Qt::Horizontal, column, column);
  if (shownRows_ > 0) emit dataChanged(index(0, column), index(shownRows_ - 1, column));
}

void ListRows::SetColumnSpokenNames(const QStringList& names) {
  spokenNames_ = names;
  if (ColumnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, ColumnCount() - 1);
}

Qt::Alignment ListRows::ColumnAlignment(int column) const {
  return column >= 0 && column < ColumnCount() ? alignments_[column] : Qt::AlignLeft;
}

void ListRows::AddRow(const QStringList& texts) {
  rows_.push_back(texts);
  // After a quiet spell a row appears immediately, otherwise it waits for the timer. With the last
  // flush at 0 ms, a row at 30 ms starts the timer for about 130 ms and one at 60 ms joins it; a
  // row at 110 ms flushes all three and stops the timer.
  if (sinceFlush_.elapsed() >= kBatchMs) {
    Flush();
  } else if (!flushTimer_.isActive()) {
    flushTimer_.start();
  }
}

void ListRows::SetRows(std::vector<QStringList> rows) {
  flushTimer_.stop();
  beginResetModel();
  rows_ = std::move(rows);
  // The shown count must change inside the reset, so the views find it matching the new rows when
  // they read again.
  shownRows_ = static_cast<int>(rows_.size());
  endResetModel();
  sinceFlush_.restart();
}

void ListRows::Clear() { SetRows({}); }

void ListRows::RemoveRow(int row) {
  // Flushing makes shownRows_ equal to the row count, so the removed row is one the views know and
  // the decrement stays right.
  Flush();
  if (row < 0 || row >= RowCount()) return;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  --shownRows_;
  endRemoveRows();
}

void ListRows::Reorder(const std::vector<int>& order) {
  Flush();
  const int total = RowCount();
  if (static_cast<int>(order.size()) != total) return;
  // This is the inverse of ORDER: {2, 0, 1} gives {1, 2, 0}, so old row 0 is now row 1. The
  // matching size together with the range and duplicate checks proves a permutation before any row
  // is moved.
  std::vector<int> newIndexOf(static_cast<size_t>(total), -1);
  for (int at = 0; at < total; ++at) {
    const int old = order[static_cast<size_t>(at)];
    if (old < 0 || old >= total || newIndexOf[static_cast<size_t>(old)] >= 0) return;
    newIndexOf[static_cast<size_t>(old)] = at;
  }
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<QStringList> reordered;
  reordered.reserve(rows_.size());
  for (int old : order) reordered.push_back(std::move(rows_[static_cast<size_t>(old)]));
  rows_ = std::move(reordered);
  // Views hold selections and the current item as persistent indexes; each is mapped to its row's
  // new place before layoutChanged is sent.
  const QModelIndexList persistent = persistentIndexList();
  QModelIndexList moved;
  moved.reserve(persistent.size());
  for (const QModelIndex& index : persistent) {
    moved.append(this->index(newIndexOf[static_cast<size_t>(index.row())], index.column()));
  }
  changePersistentIndexList(persistent, moved);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ListRows::RowCount() const { return static_cast<int>(rows_.size()); }

const QStringList& ListRows::Row(int row) const {
  // Reads outside the rows need something that outlives the call, since a reference is returned.
  static const QStringList none;
  return row >= 0 && row < RowCount() ? rows_[row] : none;
}

QString ListRows::Text(int row, int column) const { return Row(row).value(column); }

void ListRows::Flush() {
  flushTimer_.stop();
  sinceFlush_.restart();
  const int total = RowCount();
  // With nothing pending the announced range would run backwards. With 5 shown and 8 stored, rows
  // 5 to 7 are announced.
  if (total == shownRows_) return;
  beginInsertRows({}, shownRows_, total - 1);
  shownRows_ = total;
  endInsertRows();
}

int ListRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int ListRows::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount();
}

QVariant ListRows::data(const QModelIndex& index, int role) const {
  // Text would also answer for a pending row, so the limit here keeps data in step with rowCount.
  if (!index.isValid() || index.row() >= shownRows_) return {};
  if (role == Qt::DisplayRole) return Text(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) {
    return static_cast<int>(ColumnAlignment(index.column()) | Qt::AlignVCenter);
  }
  if ((role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) && hintCell_ >= 0) {
    const QString hint = Text(index.row(), hintCell_);
    if (!hint.isEmpty()) return hint;
  }
  if (role == Qt::ForegroundRole && dimCell_ >= 0 && !Text(index.row(), dimCell_).isEmpty()) return dimColor_;
  return {};
}

QVariant ListRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  // Screen readers take a column's name from the shown caption; a column
  // without one (a list whose header is hidden) gives its spoken name.
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    const QString caption = ColumnCaption(section);
    return caption.isEmpty() ? spokenNames_.value(section) : caption;
  }
  if (role == Qt::TextAlignmentRole) {
    return static_cast<int>(ColumnAlignment(section) | Qt::AlignVCenter);
  }
  return {};
}

}  // namespace gleaner
