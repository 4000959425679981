// An item delegate that draws stretches of one column's texts marked: in
// bold, and in a colour of their own on an ordinary row (a selected row's
// highlight would swallow the colour). The rest of
// the cell is drawn as the style draws any cell.
//
// Contract: the marks are held per row, as (start, length) pairs of
// character positions in the row's text of the marked column, and are
// replaced whole by SetMarks; a row without marks is drawn plainly. Marks
// reaching past the text are cut at its end. Failure: none. User-interface
// thread only.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <utility>
#include <vector>

namespace gleaner {

using TextMarks = std::vector<std::pair<int, int>>;

class MarkedTextDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  MarkedTextDelegate(int column, QObject* parent);

  void SetMarks(std::vector<TextMarks> rows) { rows_ = std::move(rows); }
  const TextMarks& Marks(int row) const;
  // An invalid colour marks in bold everywhere.
  void SetMarkColor(const QColor& color) { color_ = color; }
  QColor MarkColor() const { return color_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  int column_;
  QColor color_;
  std::vector<TextMarks> rows_;
};

}  // namespace gleaner
