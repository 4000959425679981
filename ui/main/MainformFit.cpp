// The bottom panel's boxes and buttons widened to what their captions need
// in the font and style the program runs with, before the window takes its
// base layout: a style sheet or a wider font than the design's cuts no
// caption. At the design's font every control keeps its design place.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>
#include <functional>

#include "core/layout/fit_widths.h"
#include "platform/widgets/BitButton.h"
#include "ui/main/Mainform.h"

namespace gleaner {
namespace {

// Room between a box's widest caption and the box's right edge.
constexpr int kBoxMargin = 4;

// Fits PARENT's direct children (but SKIP) to the widths WANTED gives them.
void FitChildren(QWidget* parent, const QWidget* skip, const std::function<int(QWidget*)>& wanted) {
  std::vector<QWidget*> controls;
  std::vector<FitItem> items;
  for (QWidget* control : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control == skip) continue;
    controls.push_back(control);
    items.push_back({control->geometry(), wanted(control)});
  }
  const std::vector<QRect> fitted = FitWidths(items);
  for (size_t index = 0; index < controls.size(); ++index) controls[index]->setGeometry(fitted[index]);
}

int CaptionWidth(QWidget* control) {
  return qobject_cast<QCheckBox*>(control) != nullptr ? control->sizeHint().width() : 0;
}

}  // namespace

void TfrmMain::FitBottomPanel() {
  for (QGroupBox* box : {GroupBox1, GroupBox6}) FitChildren(box, nullptr, CaptionWidth);
  // The buttons' column keeps one width, its widest caption's.
  int column = 0;
  for (const TBitBtn* button : {cmdSearch, cmdPrint, cmdReplace, cmdStop}) {
    column = std::max(column, button->ContentWidth());
  }
  FitChildren(pnlBottom, lblHyphenNote, [column](QWidget* control) {
    if (qobject_cast<TBitBtn*>(control) != nullptr) return column;
    if (qobject_cast<QGroupBox*>(control) == nullptr) return 0;
    std::vector<QRect> boxes;
    for (const QWidget* box : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      boxes.push_back(box->geometry());
    }
    return HoldingWidth(control->width(), boxes, kBoxMargin);
  });
}

}  // namespace gleaner
