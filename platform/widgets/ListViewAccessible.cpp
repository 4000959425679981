/*
 * Presents a TListView to screen readers as a table whose cells are small objects holding a
 * position and reading the view afresh at each question. Qt asks ListViewFactory for an interface,
 * and the table it returns makes cells on demand in Cell(), which stores their ids under (row,
 * shown column), with row -1 for the header. Two column numberings meet here: logical columns, as
 * the model counts them, and shown columns, counted left to right without the hidden ones.
 * LogicalColumn and ShownColumn convert between them, and mixing the two reads the wrong column.
 * DropCells deletes the cells when the model changes or the table goes.
 */
#include "platform/widgets/ListViewAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <algorithm>
#include <map>
#include <utility>

#include "platform/widgets/ListView.h"

namespace gleaner {
namespace {

class ListViewAccessible;

// The logical column of shown column COLUMN, or -1.
int LogicalColumn(const TListView* view, int column) {
  // Walks the header in visual order, so moved columns count where they stand. With logical
  // columns 0, 1, 2 in order and 1 hidden, shown column 1 is logical 2: column 0 raises the count
  // to 0, column 1 is skipped, column 2 raises it to 1.
  const QHeaderView* header = view->horizontalHeader();
  int shown = -1;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (header->isSectionHidden(logical)) continue;
    if (++shown == column) return logical;
  }
  return -1;
}

// The shown column of logical column LOGICAL, or -1 when it is hidden.
int ShownColumn(const TListView* view, int logical) {
  const QHeaderView* header = view->horizontalHeader();
  // The range test comes first because childAt passes -1 here when the point hits no cell.
  if (logical < 0 || logical >= header->count() || header->isSectionHidden(logical)) return -1;
  int shown = 0;
  // Counts the visible sections to the left. With logical 1 of 0, 1, 2 hidden, logical 2 gives 1,
  // the inverse of LogicalColumn.
  for (int visual = 0; visual < header->visualIndex(logical); ++visual) {
    if (!header->isSectionHidden(header->logicalIndex(visual))) ++shown;
  }
  return shown;
}

int ShownColumnCount(const TListView* view) {
  const QHeaderView* header = view->horizontalHeader();
  return header->count() - header->hiddenSectionCount();
}

// One cell, or a column's header when the row is -1. It stores no text, so an answer follows the
// current contents of its position. The table that made it also deletes it, so the table pointer
// is borrowed.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  CellAccessible(TListView* view, QAccessibleInterface* table, int row, int column)
      : view_(view), table_(table), row_(row), column_(column) {}

  // Row -1 is the column's header.
  bool isValid() const override {
    if (view_.isNull()) return false;
    if (row_ < 0) return LogicalColumn(view_, column_) >= 0;
    // The row is compared with the live row count, since the list may have shrunk after the cell
    // was made.
    return row_ < view_->model()->rowCount() && Index().isValid();
  }
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* parent() const override { return table_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    // Only the name is answered; a request for a value, description or help gets an empty string.
    if (t != QAccessible::Name || !isValid()) return {};
    if (row_ < 0) {
      return view_->model()
          ->headerData(LogicalColumn(view_, column_), Qt::Horizontal, Qt::AccessibleTextRole)
          .toString();
    }
    return Index().data(Qt::DisplayRole).toString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    if (row_ < 0) {
      const QHeaderView* header = view_->horizontalHeader();
      const int logical = LogicalColumn(view_, column_);
      // Section positions are relative to the header's own viewport and already allow for
      // horizontal scrolling, so the mapping to the screen goes through that viewport and not the
      // list's.
      const QRect shown(header->sectionViewportPosition(logical), 0, header->sectionSize(logical),
                        header->height());
      return {header->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
    }
    const QRect shown = view_->visualRect(Index());
    return {view_->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
  }
  QAccessible::Role role() const override {
    return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    // A header stops here: it is neither selectable nor focusable, and the steps below need a real
    // row.
    if (row_ < 0) return state;
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    // Focus is judged by row alone, in keeping with whole-row selection: each cell of the current
    // row reports it, whichever column is current.
    state.focused = view_->hasFocus() && view_->currentIndex().row() == row_;
    // A cell scrolled out of the viewport still exists for the reader but is flagged as invisible.
    if (!view_->viewport()->rect().intersects(view_->visualRect(Index()))) state.invisible = true;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // A header offers no cell interface, so a reader cannot ask it for a row index or for headers
    // of its own.
    if (type == QAccessible::TableCellInterface && row_ >= 0) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    return nullptr;
  }

  bool isSelected() const override {
    // isValid must come first: it is what keeps a destroyed view from being dereferenced.
    return isValid() && view_->selectionModel() != nullptr &&
           view_->selectionModel()->isRowSelected(row_, QModelIndex());
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return table_; }

 private:
  // The shown column is converted at each call, so the cell stands for a place on screen and not
  // for a fixed model column. Callers deal with row -1 before they come here.
  QModelIndex Index() const {
    if (view_.isNull()) return {};
    const int logical = LogicalColumn(view_, column_);
    return logical < 0 ? QModelIndex() : view_->model()->index(row_, logical);
  }

  // Becomes null when the view is destroyed, which isValid and Index test before use.
  QPointer<TListView> view_;
  QAccessibleInterface* table_;
  int row_;
  int column_;
};

class ListViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ListViewAccessible(TListView* view) : QAccessibleWidget(view, QAccessible::Table) {}
  // The cells point back to this table, so they are deleted before it is gone.
  ~ListViewAccessible() override { DropCells(); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The children are numbered as the view numbers them when it tells a
  // reader where the focus went: the header row (when shown) and then the
  // rows, each over the list's every column, hidden ones included. The view
  // puts the focus on a row's column 0 even when that column is hidden, so
  // a hidden column's child stands for the row's first shown cell.
  int childCount() const override { return (rowCount() + HeaderRows()) * ModelColumns(); }
  // Example with the header shown and logical column 1 of 3 hidden: child 5 has column 5 % 3 = 2,
  // which is shown column 1, and row 5 / 3 - 1 = 0. Child 4 falls on the hidden column, where -1
  // is raised to 0, so it gives the first shown cell of row 0.
  QAccessibleInterface* child(int index) const override {
    const int columns = ModelColumns();
    // The test for no columns must precede the division and remainder below. With every column
    // hidden there is no cell to stand in, so the answer is null.
    if (index < 0 || columns == 0 || index >= childCount() || columnCount() == 0) return nullptr;
    const int shown = std::max(ShownColumn(View(), index % columns), 0);
    const int row = index / columns - HeaderRows();
    return row < 0 ? HeaderCell(shown) : cellAt(row, shown);
  }
  // The inverse of child for a shown cell: row 0, shown column 1 in the example there gives (0 +
  // 1) * 3 + 2 = 5. The search covers only cells already made, which suffices because a caller can
  // hold no others.
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || child->parent() != this) return -1;
    for (const auto& [at, id] : cells_) {
      if (QAccessible::accessibleInterface(id) != child) continue;
      const int logical = LogicalColumn(View(), at.second);
      if (logical < 0) return -1;
      return (at.first + HeaderRows()) * ModelColumns() + logical;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = View()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = View()->indexAt(at);
    const int shown = ShownColumn(View(), index.column());
    return index.isValid() && shown >= 0 ? cellAt(index.row(), shown) : nullptr;
  }

  QAccessibleInterface* HeaderCell(int column) const {
    if (column < 0 || column >= columnCount()) return nullptr;
    return Cell(-1, column);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    // Cell() checks nothing itself, so its callers must keep the bounds; the column limit here
    // counts shown columns only.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return Cell(row, column);
  }
  int columnCount() const override { return ShownColumnCount(View()); }
  int rowCount() const override { return View()->model()->rowCount(); }
  QString columnDescription(int column) const override {
    const int logical = LogicalColumn(View(), column);
    if (logical < 0) return {};
    return View()->model()->headerData(logical, Qt::Horizontal, Qt::AccessibleTextRole).toString();
  }
  QString rowDescription(int) const override { return {}; }

  // Selection is by whole rows, so two selected rows with three shown columns make six cells.
  int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) {
      for (int column = 0; column < columnCount(); ++column) cells.push_back(cellAt(row, column));
    }
    return cells;
  }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    QList<int> rows;
    if (View()->selectionModel() == nullptr) return rows;
    for (const QModelIndex& index : View()->selectionModel()->selectedRows()) rows.push_back(index.row());
    // The selection model promises no order, so the rows are sorted into list order.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override {
    return View()->selectionModel() != nullptr && View()->selectionModel()->isRowSelected(row, QModelIndex());
  }
  bool selectRow(int row) override {
    if (row < 0 || row >= rowCount()) return false;
    View()->SelectRow(row);
    return true;
  }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override {
    if (!isRowSelected(row)) return false;
    View()->SelectRow(-1);
    return true;
  }
  bool unselectColumn(int) override { return false; }
  // Rows and columns move about (a sort, a refill, a column hidden): the
  // cells are made afresh rather than renumbered.
  void modelChange(QAccessibleTableModelChangeEvent*) override { DropCells(); }

 private:
  // The cast holds because ListViewFactory constructs this class only for a TListView.
  TListView* View() const { return static_cast<TListView*>(widget()); }
  int ModelColumns() const { return View()->model()->columnCount(); }
  // isHidden tells whether the header itself was hidden. isVisible would also be false while the
  // window is not on screen, and the child numbering would shift.
  int HeaderRows() const { return View()->horizontalHeader()->isHidden() ? 0 : 1; }

  // Returns the same interface for a position until DropCells runs. A new map entry starts with id
  // 0, which marks a cell not yet made; registering hands the object to QAccessible, which owns it
  // from then on.
  QAccessibleInterface* Cell(int row, int column) const {
    auto& id = cells_[{row, column}];
    if (id == 0) {
      auto* self = const_cast<ListViewAccessible*>(this);
      id = QAccessible::registerAccessibleInterface(new CellAccessible(View(), self, row, column));
    }
    return QAccessible::accessibleInterface(id);
  }

  // Deleting by id destroys the cell objects, so pointers given out earlier are dead afterwards.
  // The map is cleared too, or Cell() would look up ids that no longer exist.
  void DropCells() {
    for (const auto& [at, id] : cells_) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
  }

  // Mutable because the const query methods fill it on demand.
  mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

// Defined after the table class because it needs HeaderCell. The downcast holds since only
// ListViewAccessible::Cell makes these objects. A hidden header row yields an empty list.
QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const {
  if (view_.isNull() || view_->horizontalHeader()->isHidden()) return {};
  QAccessibleInterface* header = static_cast<ListViewAccessible*>(table_)->HeaderCell(column_);
  return header != nullptr ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

// Null tells Qt to try its other factories, so other widgets keep their usual interfaces. The cast
// goes by the object and not the class name, so subclasses of TListView are served too.
QAccessibleInterface* ListViewFactory(const QString& className, QObject* object) {
  (void)className;
  auto* view = qobject_cast<TListView*>(object);
  return view != nullptr ? new ListViewAccessible(view) : nullptr;
}

}  // namespace

void InstallListViewAccessibility() {
  // The static initialiser runs once, so repeated calls do not install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(ListViewFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace gleaner
