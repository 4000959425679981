// TListView: a list view in report style. Rows of a caption and sub-values
// in columns, read-only, whole-row selection of one row at a time, grid
// lines between the cells (the table view's own grid), header captions that
// can be clicked. Rows live in a ListRows store, which keeps appending cheap
// for lists of tens of thousands of rows.
//
// Contract: column 0 is the caption, sub-value N is column N. Columns can be
// hidden (a sub-value with no visible column) and aligned as a whole.
// SelectedRow is -1 when no row is selected. A list made to take several
// selected rows (SetSeveralSelectable) still has one SelectedRow: the
// current row when it is selected, else the first selected; SelectedRows
// gives them all in list order. Rows are as high as the
// list's font needs, also after a change of font. Failure: none; out-of-range
// rows read as empty and select nothing. User-interface thread only.
#pragma once

#include <QStringList>
#include <QTableView>
#include <vector>

#include "platform/widgets/ListRows.h"

namespace gleaner {

class TListView : public QTableView {
  Q_OBJECT
 public:
  explicit TListView(QWidget* parent = nullptr);

  void SetColumns(const QStringList& captions);
  int ColumnCount() const { return rows_->ColumnCount(); }
  QString ColumnCaption(int column) const { return rows_->ColumnCaption(column); }
  void SetColumnAlignment(int column, Qt::Alignment alignment);
  Qt::Alignment ColumnAlignment(int column) const { return rows_->ColumnAlignment(column); }
  // Names a screen reader gives the columns, for a list without captions.
  void SetColumnSpokenNames(const QStringList& names) { rows_->SetColumnSpokenNames(names); }
  void SetHeaderVisible(bool visible);
  bool HeaderVisible() const;

  // Appends a row: CAPTION then the sub-values, one per further column.
  void AddRow(const QString& caption, const QStringList& subItems);
  void SetRows(std::vector<QStringList> rows);
  void Clear();
  int RowCount() const { return rows_->RowCount(); }
  const QStringList& Row(int row) const { return rows_->Row(row); }
  QString Text(int row, int column) const { return rows_->Text(row, column); }

  int SelectedRow() const;
  void SelectRow(int row);  // -1 clears the selection
  void SetSeveralSelectable();  // Shift and Ctrl extend the selection
  std::vector<int> SelectedRows() const;

  ListRows* Rows() const { return rows_; }

 signals:
  // A key pressed while the list has the focus (not the repeats of a key
  // held down), once the list has moved its current row for it: KEY is a
  // Qt::Key. A key acts on its press: the release of a key pressed in
  // another window (the Return that closed a dialog) is not this list's.
  void KeyDown(int key, Qt::KeyboardModifiers modifiers);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitRowHeight();

  ListRows* rows_;
};

}  // namespace gleaner
