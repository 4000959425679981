// TLineGutter: the strip of line numbers down the left of the viewer's text.
// It numbers each line in view from 1, in the text's font, right-aligned,
// and follows the text as it scrolls; it is as wide as the last line's
// number needs, so a file of 100000 lines gets six digits' room and a short
// one no more than it uses.
//
// Contract: made over a TRichEdit, whose left edge it then occupies (the
// box keeps that margin free). Refresh() after the box's text or font
// changes; scrolling and resizing are followed by themselves. Shown only
// while word wrap is off: with it on the box's rows are pieces of lines and
// numbering them would mislead, so the gutter hides and gives the width back.
// Failure: none.
#pragma once

#include <QWidget>

namespace gleaner {

class TRichEdit;

class TLineGutter : public QWidget {
  Q_OBJECT
 public:
  explicit TLineGutter(TRichEdit* edit);

  void Refresh();
  // The number shown on the view's row ROW (0 the top one), 0 for a row
  // past the text's end.
  int NumberOnRow(int row) const;
  // Pixels the strip needs for the box's line count.
  int WidthNeeded() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();

  TRichEdit* edit_;
};

}  // namespace gleaner
