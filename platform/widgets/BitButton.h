// TBitBtn: a push button with a picture beside its caption. The picture
// stands left of the caption, Spacing pixels from the text; with a Margin
// of 0 or more it sits that many pixels from the button's left edge and
// the caption follows it, with a Margin of -1 picture and caption are
// centred together (a button without a caption shows its picture centred).
//
// Contract: behaves as a QPushButton in every other way (clicks, the &
// accelerator of its caption, default button, disabled look: the picture is
// drawn in its disabled mode). Failure: none.
#pragma once

#include <QPushButton>

namespace gleaner {

class TBitBtn : public QPushButton {
  Q_OBJECT
 public:
  explicit TBitBtn(QWidget* parent = nullptr);

  void SetMargin(int margin) { margin_ = margin; update(); }
  void SetSpacing(int spacing) { spacing_ = spacing; update(); }
  int Margin() const { return margin_; }
  int Spacing() const { return spacing_; }
  // The least width that shows the picture and the whole caption as they
  // are painted: the margin (or the style's padding), picture, spacing,
  // caption and the style's padding on the right.
  int ContentWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int CaptionWidth() const;
  int Gap() const;

  int margin_ = -1;
  int spacing_ = 4;
};

}  // namespace gleaner
