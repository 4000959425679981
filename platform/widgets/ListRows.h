// The row store behind a report-style list view: rows of texts (a caption
// and its sub-values), column captions and column alignments.
//
// Appending is cheap however long the list grows: new rows wait in a
// pending batch that is handed to the views at most every kBatchMs (a view
// re-lays out all its rows on every change, so handing rows over one by one
// would cost time that grows with the list). Every reader sees the pending
// rows too, so a batch is never observable, only its painting is deferred.
//
// Contract: rows are indexed from 0 in list order; a row may hold fewer
// texts than there are columns (the rest read as empty), or more: those are
// kept and moved with the row but never shown (nor read out as cells).
// A column without a caption may have a spoken name, which the header
// model gives in its place (for a list whose header is hidden). Failure: reads
// outside the rows give empty texts. User-interface thread only.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <vector>

namespace gleaner {

class ListRows : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kBatchMs = 100;

  explicit ListRows(QObject* parent = nullptr);

  void SetColumns(const QStringList& captions);
  int ColumnCount() const { return static_cast<int>(captions_.size()); }
  QString ColumnCaption(int column) const { return captions_.value(column); }
  void SetColumnAlignment(int column, Qt::Alignment alignment);
  Qt::Alignment ColumnAlignment(int column) const;
  void SetColumnSpokenNames(const QStringList& names);
  // A row's text at CELL (one beyond the columns), when not empty, is the
  // hint and the spoken description of each of the row's cells. -1: none.
  void SetHintCell(int cell) { hintCell_ = cell; }
  // A row whose text at CELL (one beyond the columns) is not empty has its
  // texts drawn in COLOR. -1: none.
  void SetDimCell(int cell, const QColor& color) {
    dimCell_ = cell;
    dimColor_ = color;
  }

  void AddRow(const QStringList& texts);
  void SetRows(std::vector<QStringList> rows);  // replaces all rows at once
  void Clear();
  void RemoveRow(int row);  // out of range: nothing happens
  // Puts the rows in ORDER: new row N is old row ORDER[N], whole. ORDER must
  // be a permutation of all rows (anything else is ignored). Selections and
  // current items of the views move with their rows.
  void Reorder(const std::vector<int>& order);
  // Every row, pending ones included, in list order.
  const std::vector<QStringList>& AllRows() const { return rows_; }
  int RowCount() const;
  const QStringList& Row(int row) const;
  QString Text(int row, int column) const;

  // Hands the pending rows to the views now.
  void Flush();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QStringList captions_;
  QStringList spokenNames_;
  std::vector<Qt::Alignment> alignments_;
  std::vector<QStringList> rows_;  // shown rows, then pending ones
  int shownRows_ = 0;
  int hintCell_ = -1;
  int dimCell_ = -1;
  QColor dimColor_;
  QElapsedTimer sinceFlush_;
  QTimer flushTimer_;
};

}  // namespace gleaner
