/*
 * Draws line numbers from what the text box reports at each repaint, keeping no count of its own.
 * Refresh takes visibility, font and margin from the box, then Place lays the strip over that
 * margin. Scrolling only repaints; a resize only places the strip again.
 */
#include "ui/viewer/LineGutter.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/widgets/RichEdit.h"

namespace gleaner {
namespace {

constexpr int kPadding = 6;  // each side of the numbers

int DigitsOf(int number) {
  // Starts at 1 so that 0 still gets a digit's room; 100 goes to 10, then 1, giving 3.
  int digits = 1;
  for (; number >= 10; number /= 10) ++digits;
  return digits;
}

// The lines a reader counts: the empty one after a final line break is none.
int NumberedLines(const TRichEdit& edit) {
  // With a LineCount of 3 and a final line break, 2 lines are numbered; a count of 1 is never
  // lowered.
  const int lines = edit.LineCount();
  return lines > 1 && edit.Text().endsWith(QLatin1Char('\n')) ? lines - 1 : lines;
}

}  // namespace

TLineGutter::TLineGutter(TRichEdit* edit) : QWidget(edit), edit_(edit) {
  setObjectName(QStringLiteral("gutLines"));
  setAccessibleName(QStringLiteral("Line numbers"));
  setAccessibleDescription(QStringLiteral("The number of each line of the file in view"));
  setAutoFillBackground(true);
  connect(edit_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          qOverload<>(&QWidget::update));
  edit_->installEventFilter(this);
  Refresh();
}

int TLineGutter::WidthNeeded() const {
  const QFontMetrics metrics(edit_->font());
  return DigitsOf(NumberedLines(*edit_)) * metrics.horizontalAdvance(QLatin1Char('9')) + 2 * kPadding;
}

int TLineGutter::NumberOnRow(int row) const {
  // Lines count from 0 here, so a first visible line of 41 makes row 0 show 42.
  const int line = edit_->FirstVisibleLine() + row;
  return line < NumberedLines(*edit_) ? line + 1 : 0;
}

void TLineGutter::Refresh() {
  const bool shown = !edit_->WordWrap();
  setVisible(shown);
  setFont(edit_->font());
  edit_->SetLeftMargin(shown ? WidthNeeded() : 0);
  Place();
  update();
}

void TLineGutter::Place() {
  const QRect view = edit_->viewport()->geometry();
  setGeometry(edit_->frameWidth(), view.top(), WidthNeeded(), view.height());
}

bool TLineGutter::eventFilter(QObject* watched, QEvent* event) {
  // A font change only re-places the strip here; its own font and the box's margin change in
  // Refresh.
  if (watched == edit_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
    Place();
  }
  return QWidget::eventFilter(watched, event);
}

void TLineGutter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette colours = edit_->palette();
  painter.fillRect(rect(), colours.color(QPalette::Window));
  painter.setPen(colours.color(QPalette::WindowText));
  const int height = edit_->LineHeight();
  // The extra row covers a line cut off at the bottom: height 100 with 16-pixel lines gives 6
  // whole rows and part of a seventh.
  const int rows = this->height() / height + 1;
  for (int k = 0; k <= rows; ++k) {
    const int number = NumberOnRow(k);
    if (number == 0) break;
    painter.drawText(QRect(0, k * height, width() - kPadding, height),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(number));
  }
}

}  // namespace gleaner
