/*
 * Sets up a read-only table over a ListRows model that the view creates and owns. Adding,
 * replacing and clearing rows go to that model, while the selection lives in Qt's selection model
 * and refers to rows by number. ListRows holds appended rows back for a while, so code that needs
 * the view to know a new row must flush the model first, as SelectRow does.
 */
#include "platform/widgets/ListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>
#include <QKeyEvent>

#include "platform/widgets/ListViewAccessible.h"

namespace gleaner {

TListView::TListView(QWidget* parent) : QTableView(parent), rows_(new ListRows(this)) {
  InstallListViewAccessibility();
  setModel(rows_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);  // Tab leaves the list, as in any list box
  setSortingEnabled(false);    // sorting is the program's own (header clicks)
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  QHeaderView* rowHeader = verticalHeader();
  rowHeader->hide();
  rowHeader->setSectionResizeMode(QHeaderView::Fixed);
  FitRowHeight();
  QHeaderView* columnHeader = horizontalHeader();
  columnHeader->setSectionsClickable(true);
  columnHeader->setHighlightSections(false);
  columnHeader->setSectionsMovable(false);
  columnHeader->setStretchLastSection(false);
  columnHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// The hidden vertical header still sets the height of the rows: a font 16 pixels high gives rows
// of 19.
void TListView::FitRowHeight() { verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 3); }

void TListView::keyPressEvent(QKeyEvent* event) {
  QTableView::keyPressEvent(event);
  // A repeat still moves the current row through the base class; only the signal is withheld.
  if (!event->isAutoRepeat()) emit KeyDown(event->key(), event->modifiers());
}

void TListView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitRowHeight();
}

void TListView::SetColumns(const QStringList& captions) { rows_->SetColumns(captions); }

void TListView::SetColumnAlignment(int column, Qt::Alignment alignment) {
  rows_->SetColumnAlignment(column, alignment);
}

void TListView::SetHeaderVisible(bool visible) { horizontalHeader()->setVisible(visible); }

// isVisible would be false until the window is shown, even for a header that is switched on.
bool TListView::HeaderVisible() const { return !horizontalHeader()->isHidden(); }

void TListView::AddRow(const QString& caption, const QStringList& subItems) {
  QStringList texts{caption};
  texts += subItems;
  rows_->AddRow(texts);
}

void TListView::SetRows(std::vector<QStringList> rows) { rows_->SetRows(std::move(rows)); }

void TListView::Clear() { rows_->Clear(); }

int TListView::SelectedRow() const {
  // With several rows selectable, Ctrl can deselect the current row while others stay selected, so
  // being current is not enough.
  const QModelIndex current = selectionModel()->currentIndex();
  if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex())) return current.row();
  const QModelIndexList selected = selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : selected.front().row();
}

void TListView::SetSeveralSelectable() { setSelectionMode(QAbstractItemView::ExtendedSelection); }

std::vector<int> TListView::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // The selection model gives its rows in no promised order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TListView::SelectRow(int row) {
  rows_->Flush();  // a pending row must be selectable at once
  if (row < 0 || row >= rows_->RowCount()) {
    // Only the selection goes. The current index stays, which is why SelectedRow checks that the
    // current row is also selected.
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex first = rows_->index(row, 0);
  selectionModel()->setCurrentIndex(
      first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(first);
}

}  // namespace gleaner
