/*
 * Shows text with coloured stretches and a caret, laying out just the rows it needs. IndexLines
 * finds where the lines of the text start; Rewrap divides them into rows when word wrap is on, and
 * without wrap a row is a line. Painting, mouse, keys and position queries turn offsets into rows
 * and pixels, and back, through the same few helpers (RowOf, RowAt, PieceOf, LayoutOf), so they
 * agree on where a character is. A change of text, font or wrap mode must be followed by Rewrap,
 * and so must a change of width while wrapping, or the row table and scroll ranges no longer fit.
 */
#include "platform/widgets/RichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <limits>

#include "platform/widgets/FixedPitch.h"
#include "platform/widgets/RichEditAccessible.h"

namespace gleaner {
namespace {

constexpr int kMargin = 2;     // pixels between the frame and the text
constexpr int kTabColumns = 8;
constexpr char16_t kCarriageReturnMark = 0x240D;  // a lone CR, shown
constexpr char16_t kReplacement = 0xFFFD;
constexpr int kLongRow = 2048;  // characters: longer rows are laid out in pieces

// In 64 bits: a size the widget was handed unchecked must not overflow here.
int PointsToPixels(int points) {
  // Rounds to the nearest pixel at 96 to the inch: 11 points give (1056 + 36) / 72 = 15. The
  // result stays between 1 and 65536.
  return static_cast<int>(std::min<int64_t>((std::max<int64_t>(points, 1) * 96 + 36) / 72, 1 << 16));
}

}  // namespace

TRichEdit::TRichEdit(QWidget* parent) : QAbstractScrollArea(parent) {
  // Both bars stay on, because ViewportWidth and VisibleRows subtract their size without asking
  // whether they show.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  InstallRichEditAccessibility();
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  ApplyFont();
}

TRichEdit::~TRichEdit() = default;

// Colours and selection refer to offsets in the old text, so they go with it. Rewrap tries to keep
// the old scroll position, which is why both bars are set to 0 only after it.
void TRichEdit::SetText(const QString& text) {
  text_ = text;
  runs_.clear();
  runsSorted_ = true;
  longestRun_ = 0;
  anchor_ = caret_ = 0;
  IndexLines();
  Rewrap();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
  TellReadersCaretMoved(this);
}

// Stores 0 and the offset after each LF, so an empty text has one line. The same pass measures the
// widest line in columns, where a tab runs to the next multiple of 8: "ab", a tab and "c" make 9.
void TRichEdit::IndexLines() {
  lineStart_.assign(1, 0);
  // RowOf and RowAt must not pair the old row table with the new line starts; while it is empty
  // they count lines as rows.
  rowFirst_.clear();
  widestColumns_ = 0;
  const char16_t* chars = reinterpret_cast<const char16_t*>(text_.constData());
  const int length = TextLength();
  int64_t columns = 0;
  for (int i = 0; i < length; ++i) {
    const char16_t c = chars[i];
    if (c == u'\n') {
      widestColumns_ = std::max(widestColumns_, columns);
      columns = 0;
      lineStart_.push_back(i + 1);
    } else if (c == u'\t') {
      columns += kTabColumns - columns % kTabColumns;
    } else {
      ++columns;
    }
  }
  widestColumns_ = std::max(widestColumns_, columns);
}

void TRichEdit::SetWordWrap(bool on) {
  if (wordWrap_ == on) return;
  wordWrap_ = on;
  Rewrap();
  viewport()->update();
}

void TRichEdit::SetFontName(const QString& name) {
  fontName_ = name;
  ApplyFont();
}

void TRichEdit::SetFontSize(int points) {
  fontPoints_ = points;
  ApplyFont();
}

void TRichEdit::SetFontColor(const QColor& color) {
  textColor_ = color;
  viewport()->update();
}

void TRichEdit::ApplyFont() {
  QFont chosen;
  if (QFontDatabase::hasFamily(fontName_)) {
    chosen = QFont(fontName_);
  } else {
    chosen = FixedPitchFallback(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  }
  chosen.setPixelSize(PointsToPixels(fontPoints_));
  setFont(chosen);
  viewport()->setFont(chosen);
  // Set before Rewrap, whose measures rest on CharWidth, which picks its letter by this flag.
  evenAdvances_ = EvenAdvances(chosen);
  Rewrap();
  viewport()->update();
}

int TRichEdit::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int TRichEdit::CharWidth() const {
  const QFontMetrics metrics = fontMetrics();
  // Rows are counted in characters: the widest common letter keeps a row of
  // a proportional face inside the box too.
  const int width = evenAdvances_ ? metrics.horizontalAdvance(QLatin1Char('0'))
                                                   : metrics.horizontalAdvance(QLatin1Char('W'));
  return std::max(1, width);
}

// Worked out from the box's own size, so the rows are right before the box
// was ever shown (the viewport is laid out only then).
int TRichEdit::ViewportWidth() const {
  return std::max(1, width() - 2 * frameWidth() - leftMargin_ -
                         verticalScrollBar()->sizeHint().width());
}

void TRichEdit::SetLeftMargin(int pixels) {
  if (pixels == leftMargin_) return;
  // Stored first, since ViewportWidth subtracts it and the new viewport margins can bring a resize
  // event that measures with it.
  leftMargin_ = pixels;
  setViewportMargins(pixels, 0, 0, 0);
  if (wordWrap_) Rewrap();
  else UpdateScrollBars();
}

int TRichEdit::VisibleRows() const {
  const int height = this->height() - 2 * frameWidth() - horizontalScrollBar()->sizeHint().height();
  return std::max(1, height / LineHeight());
}

// Rebuilds the row table from lineStart_ and the present width and font. Rows are cut after a
// fixed number of characters, not at blanks, so a row can be found by arithmetic without any
// layout.
void TRichEdit::Rewrap() {
  // Read before the table is cleared: after a change of width or font the text that was on top is
  // found again by its offset, as its row number may have changed.
  const int topOffset = RowCount() > 0 && !lineStart_.empty() ? RowAt(FirstVisibleLine()).start : 0;
  rowFirst_.clear();
  if (wordWrap_) {
    columns_ = std::max(1, (ViewportWidth() - 2 * kMargin) / CharWidth());
    const int lines = static_cast<int>(lineStart_.size());
    rowFirst_.resize(static_cast<size_t>(lines) + 1);
    int rows = 0;
    for (int line = 0; line < lines; ++line) {
      rowFirst_[static_cast<size_t>(line)] = rows;
      const int length = ContentEnd(line) - lineStart_[static_cast<size_t>(line)];
      // Rounds up: 25 characters in 10 columns take (25 + 9) / 10 = 3 rows, and an empty line
      // still takes one.
      rows += std::max(1, (length + columns_ - 1) / columns_);
    }
    // One entry past the last line holds the total, which RowCount returns and RowsOfLine needs
    // for the last line.
    rowFirst_[static_cast<size_t>(lines)] = rows;
  }
  UpdateScrollBars();
  verticalScrollBar()->setValue(RowOf(std::min(topOffset, TextLength())));
}

void TRichEdit::UpdateScrollBars() {
  const int visible = VisibleRows();
  verticalScrollBar()->setRange(0, std::max(0, RowCount() - visible));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  const int64_t textWidth = wordWrap_ ? 0 : widestColumns_ * CharWidth() + 2 * kMargin;
  const int viewWidth = ViewportWidth();
  const int64_t beyond = std::max<int64_t>(0, textWidth - viewWidth);
  // A scroll bar counts in int. A text too wide for that in pixels is scrolled in steps of one
  // character width instead, and ScrollX and SetScrollX convert.
  scrollUnit_ = beyond > std::numeric_limits<int>::max() / 2 ? CharWidth() : 1;
  horizontalScrollBar()->setRange(0, static_cast<int>((beyond + scrollUnit_ - 1) / scrollUnit_));
  horizontalScrollBar()->setPageStep(std::max(1, viewWidth / scrollUnit_));
  horizontalScrollBar()->setSingleStep(scrollUnit_ == 1 ? CharWidth() : 1);
}

int64_t TRichEdit::ScrollX() const { return int64_t{horizontalScrollBar()->value()} * scrollUnit_; }

void TRichEdit::SetScrollX(int64_t x) {
  const int64_t steps = std::max<int64_t>(0, x) / scrollUnit_;
  horizontalScrollBar()->setValue(static_cast<int>(std::min<int64_t>(steps, horizontalScrollBar()->maximum())));
}

int TRichEdit::LineOf(int offset) const {
  const auto after = std::upper_bound(lineStart_.begin(), lineStart_.end(), offset);
  return static_cast<int>(after - lineStart_.begin()) - 1;
}

int TRichEdit::ContentEnd(int line) const {
  const size_t next = static_cast<size_t>(line) + 1;
  if (next >= lineStart_.size()) return TextLength();
  int end = lineStart_[next] - 1;  // the LF
  // A CR right before the LF belongs to the line break, not to the content. The first test keeps
  // an LF at the very start of the text from reading index -1.
  if (end > lineStart_[static_cast<size_t>(line)] && text_[end - 1] == u'\r') --end;
  return end;
}

int TRichEdit::RowCount() const {
  return wordWrap_ && !rowFirst_.empty() ? rowFirst_.back() : static_cast<int>(lineStart_.size());
}

int TRichEdit::RowsOfLine(int line) const {
  if (!wordWrap_ || rowFirst_.empty()) return 1;
  return rowFirst_[static_cast<size_t>(line) + 1] - rowFirst_[static_cast<size_t>(line)];
}

int TRichEdit::RowOf(int offset) const {
  const int clamped = std::clamp(offset, 0, TextLength());
  const int line = LineOf(clamped);
  if (!wordWrap_ || rowFirst_.empty()) return line;
  const int column = clamped - lineStart_[static_cast<size_t>(line)];
  // Capped for the end of a line that fills its rows: at 10 columns, offset 20 of a 20-character
  // line gives 20 / 10 = 2, though the line has only parts 0 and 1.
  return rowFirst_[static_cast<size_t>(line)] + std::min(column / columns_, RowsOfLine(line) - 1);
}

TRichEdit::Row TRichEdit::RowAt(int row) const {
  Row result;
  const int clamped = std::clamp(row, 0, RowCount() - 1);
  if (!wordWrap_ || rowFirst_.empty()) {
    result.line = clamped;
    result.start = lineStart_[static_cast<size_t>(clamped)];
    result.end = ContentEnd(clamped);
    return result;
  }
  const auto after = std::upper_bound(rowFirst_.begin(), rowFirst_.end() - 1, clamped);
  result.line = static_cast<int>(after - rowFirst_.begin()) - 1;
  const int part = clamped - rowFirst_[static_cast<size_t>(result.line)];
  const int lineEnd = ContentEnd(result.line);
  result.start = std::min(lineStart_[static_cast<size_t>(result.line)] + part * columns_, lineEnd);
  result.end = std::min(result.start + columns_, lineEnd);
  return result;
}

// Leaves the scroll position alone, unlike MoveCaret. A negative LENGTH selects nothing, and the
// caret goes to the end of the selection.
void TRichEdit::SetSelection(int start, int length) {
  const int begin = std::clamp(start, 0, TextLength());
  anchor_ = begin;
  caret_ = std::clamp(begin + std::max(length, 0), 0, TextLength());
  viewport()->update();
  TellReadersCaretMoved(this);
}

int TRichEdit::SelStart() const { return std::min(anchor_, caret_); }
int TRichEdit::SelLength() const { return std::abs(caret_ - anchor_); }

QString TRichEdit::SelectedText() const { return text_.mid(SelStart(), SelLength()); }

// Lays a run over the selected text; earlier runs stay, even when covered, until SetText.
// longestRun_ must cover every run held, as RunAt and LayoutOf use it to decide how far back to
// look.
void TRichEdit::SetSelColor(const QColor& color, const QColor& background) {
  if (SelLength() == 0) return;
  const Run run{SelStart(), SelStart() + SelLength(), color, background};
  if (!runs_.empty() && run.start < runs_.back().start) runsSorted_ = false;
  runs_.push_back(run);
  longestRun_ = std::max(longestRun_, run.end - run.start);
  viewport()->update();
}

void TRichEdit::SortRuns() const {
  if (runsSorted_) return;
  std::stable_sort(runs_.begin(), runs_.end(),
                   [](const Run& a, const Run& b) { return a.start < b.start; });
  runsSorted_ = true;
}

const TRichEdit::Run* TRichEdit::RunAt(int offset) const {
  SortRuns();
  // Among the runs over OFFSET the last one given wins; sorting kept the
  // order of runs that start together, and a later start was given later
  // by every caller that colours from the top. So the first run over it
  // looking back from OFFSET is the one; no run that starts more than the
  // longest run before OFFSET reaches it, which keeps a reader's walk along
  // a line of thousands of marks from reading them all at every character.
  auto run = std::upper_bound(runs_.begin(), runs_.end(), offset,
                              [](int at, const Run& r) { return at < r.start; });
  while (run != runs_.begin()) {
    --run;
    if (offset < run->end) return &*run;
    // With a longest run of 10 and OFFSET 50, a run starting at 40 ends by 50, so neither it nor
    // an earlier one covers OFFSET.
    if (run->start <= offset - longestRun_) break;
  }
  return nullptr;
}

QColor TRichEdit::ColorAt(int offset) const {
  const Run* run = RunAt(offset);
  return run != nullptr ? run->color : textColor_;
}

QColor TRichEdit::BackgroundAt(int offset) const {
  const Run* run = RunAt(offset);
  return run != nullptr ? run->background : QColor();
}

// A box resized while hidden hears of it only when shown; its rows follow
// the new width as soon as anyone asks.
void TRichEdit::EnsureWrapped() const {
  if (!wordWrap_) return;
  const int columns = std::max(1, (ViewportWidth() - 2 * kMargin) / CharWidth());
  if (columns != columns_ || rowFirst_.empty()) const_cast<TRichEdit*>(this)->Rewrap();
}

// For this and the Line methods below, a line is a row as shown: a 25-character line wrapped at 10
// columns counts as three.
int TRichEdit::LineFromChar(int offset) const {
  EnsureWrapped();
  return RowOf(offset);
}

int TRichEdit::LineIndex(int line) const {
  EnsureWrapped();
  if (line < 0 || line >= RowCount()) return -1;
  return RowAt(line).start;
}

int TRichEdit::LineLength(int offset) const {
  EnsureWrapped();
  const Row row = RowAt(RowOf(offset));
  return row.end - row.start;
}

void TRichEdit::LineScroll(int lines) {
  EnsureWrapped();
  verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
}

int TRichEdit::LineCount() const {
  EnsureWrapped();
  return RowCount();
}

int TRichEdit::FirstVisibleLine() const { return verticalScrollBar()->value(); }

// Cuts from a long unwrapped row the part around the wanted columns, so that only this is laid
// out, and gives its x from the row's start. For columns 1000 to 1100 the span is 100, and the
// part runs from about column 792 to 1308.
TRichEdit::Piece TRichEdit::PieceOf(const Row& row, int64_t firstColumn, int64_t lastColumn) const {
  if (wordWrap_ || row.end - row.start <= kLongRow) return {row, 0};
  // Narrow characters of a proportional face need more of them to fill the
  // columns asked for: a margin of four times as many.
  const int64_t span = std::max<int64_t>(0, lastColumn - firstColumn);
  const int64_t first = firstColumn - 2 * span - kTabColumns;
  const int64_t last = lastColumn + 2 * span + kTabColumns;
  const char16_t* chars = reinterpret_cast<const char16_t*>(text_.constData());
  int64_t column = 0;
  Piece piece{{row.line, row.start, row.end}, 0};
  int i = row.start;
  for (; i < row.end && column < last; ++i) {
    // The part starts on a tab stop, so that tabs inside it fall where they would in the whole
    // row.
    if (column % kTabColumns == 0 && column <= first) {
      piece.part.start = i;
      piece.x = column;
    }
    column += chars[i] == u'\t' ? kTabColumns - column % kTabColumns : 1;
  }
  piece.part.end = i;
  piece.x *= CharWidth();
  return piece;
}

int64_t TRichEdit::ColumnOf(const Row& row, int offset) const {
  const char16_t* chars = reinterpret_cast<const char16_t*>(text_.constData());
  int64_t column = 0;
  for (int i = row.start; i < std::min(offset, row.end); ++i) {
    column += chars[i] == u'\t' ? kTabColumns - column % kTabColumns : 1;
  }
  return column;
}

std::unique_ptr<QTextLayout> TRichEdit::LayoutOf(const Row& row) const {
  QString shown = text_.mid(row.start, row.end - row.start);
  // Characters are replaced one for one, which keeps offsets in the layout equal to offsets in the
  // row. A wrapped row shows a tab as one blank because its rows are cut by character count. The
  // two separators could otherwise end the layout's single line early.
  for (QChar& c : shown) {
    const char16_t code = c.unicode();
    if (code == u'\r') c = QChar(kCarriageReturnMark);
    else if (code == 0x2028 || code == 0x2029) c = QChar(kReplacement);
    else if (code == u'\t' && wordWrap_) c = QLatin1Char(' ');
  }
  auto layout = std::make_unique<QTextLayout>(shown, font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(kTabColumns * CharWidth());
  layout->setTextOption(option);
  layout->setCacheEnabled(true);

  SortRuns();
  QList<QTextLayout::FormatRange> formats;
  // No run starting before this can reach the row: with row start 100 and a longest run of 30, one
  // that starts at 69 ends by 99.
  const Run probe{row.start - longestRun_, 0, {}, {}};
  auto run = std::lower_bound(runs_.begin(), runs_.end(), probe,
                              [](const Run& a, const Run& b) { return a.start < b.start; });
  for (; run != runs_.end() && run->start < row.end; ++run) {
    const int from = std::max(run->start, row.start);
    const int to = std::min(run->end, row.end);
    if (from >= to) continue;
    QTextLayout::FormatRange range;
    range.start = from - row.start;
    range.length = to - from;
    range.format.setForeground(run->color);
    if (run->background.isValid()) range.format.setBackground(run->background);
    formats.push_back(range);
  }
  layout->setFormats(formats);
  layout->beginLayout();
  QTextLine line = layout->createLine();
  if (line.isValid()) line.setPosition({0, 0});
  layout->endLayout();
  return layout;
}

void TRichEdit::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setPen(textColor_);
  const int top = FirstVisibleLine();
  const int height = LineHeight();
  const int rows = std::min(RowCount() - top, viewport()->height() / height + 2);
  const int64_t left = kMargin - ScrollX();
  const int selStart = SelStart();
  const int selEnd = selStart + SelLength();
  const int64_t firstColumn = ScrollX() / CharWidth();
  const int64_t lastColumn = firstColumn + viewport()->width() / CharWidth() + 1;
  for (int k = 0; k < rows; ++k) {
    const Piece piece = PieceOf(RowAt(top + k), firstColumn, lastColumn);
    const Row& row = piece.part;
    const auto layout = LayoutOf(row);
    QList<QTextLayout::FormatRange> selection;
    const int from = std::max(selStart, row.start);
    const int to = std::min(selEnd, row.end);
    if (from < to) {
      QTextLayout::FormatRange range;
      range.start = from - row.start;
      range.length = to - from;
      range.format.setBackground(palette().brush(QPalette::Highlight));
      range.format.setForeground(palette().brush(QPalette::HighlightedText));
      selection.push_back(range);
    }
    const QPointF at(static_cast<double>(left + piece.x), k * height);
    layout->draw(&painter, at, selection);
    // Where a wrapped line is cut, the same offset ends one row and starts the next; RowOf settles
    // on the lower one, so the caret is drawn once.
    const bool caretHere = caret_ >= row.start && caret_ <= row.end && RowOf(caret_) == top + k;
    if (caretHere && hasFocus()) layout->drawCursor(&painter, at, caret_ - row.start);
  }
}

void TRichEdit::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (wordWrap_) Rewrap();
  else UpdateScrollBars();
}

// X is measured from the start of the row, with scrolling already added. The nearest gap between
// characters is returned, so a click on the right half of a letter lands behind it.
int TRichEdit::OffsetInRowAtX(int rowNumber, int64_t x) const {
  const int64_t column = std::max<int64_t>(0, x) / CharWidth();
  const Piece piece = PieceOf(RowAt(rowNumber), column, column + 1);
  const auto layout = LayoutOf(piece.part);
  if (layout->lineCount() == 0) return piece.part.start;
  return piece.part.start + layout->lineAt(0).xToCursor(static_cast<qreal>(x - piece.x));
}

int64_t TRichEdit::CaretX(int offset) const {
  const Row row = RowAt(RowOf(offset));
  const bool whole = wordWrap_ || row.end - row.start <= kLongRow;
  const int64_t column = whole ? 0 : ColumnOf(row, offset);
  const Piece piece = PieceOf(row, column, column + 1);
  const auto layout = LayoutOf(piece.part);
  if (layout->lineCount() == 0) return piece.x;
  return piece.x + static_cast<int64_t>(layout->lineAt(0).cursorToX(offset - piece.part.start));
}

int TRichEdit::OffsetAtPoint(QPoint point) const {
  // A point above the view counts as its first row and one below the text as the last row, as
  // happens when a drag leaves the box.
  const int row = FirstVisibleLine() + std::max(0, point.y()) / LineHeight();
  return OffsetInRowAtX(std::min(row, RowCount() - 1), point.x() - kMargin + ScrollX());
}

// The offset is clamped first, so the key handler can pass one before or behind the text. Without
// EXTEND the anchor follows the caret and the selection is gone.
void TRichEdit::MoveCaret(int offset, bool extend) {
  caret_ = std::clamp(offset, 0, TextLength());
  if (!extend) anchor_ = caret_;
  EnsureCaretVisible();
  viewport()->update();
  TellReadersCaretMoved(this);
}

QRect TRichEdit::CharacterRect(int offset) const {
  if (offset < 0 || offset >= TextLength()) return {};
  EnsureWrapped();
  const int row = RowOf(offset);
  const int64_t x = CaretX(offset);
  const int64_t next = offset + 1 < TextLength() && RowOf(offset + 1) == row ? CaretX(offset + 1) : x + CharWidth();
  // Far off to the side, a character's place is only ever compared with the
  // view: held to what an int can say.
  constexpr int64_t kFar = std::numeric_limits<int>::max() / 2;
  const int64_t left = std::clamp<int64_t>(kMargin - ScrollX() + x, -kFar, kFar);
  return {static_cast<int>(left), (row - FirstVisibleLine()) * LineHeight(),
          static_cast<int>(std::clamp<int64_t>(next - x, 1, kFar)), LineHeight()};
}

int TRichEdit::CharacterAt(QPoint point) const {
  if (TextLength() == 0 || !viewport()->rect().contains(point)) return -1;
  EnsureWrapped();
  // A point past the end gives the offset behind the last character, where there is no character
  // to name.
  return std::min(OffsetAtPoint(point), TextLength() - 1);
}

void TRichEdit::EnsureCaretVisible() {
  const int row = RowOf(caret_);
  const int top = FirstVisibleLine();
  const int visible = VisibleRows();
  // Scrolls no further than needed: with 20 rows in view from row 10, going to row 30 puts row 11
  // on top.
  if (row < top) verticalScrollBar()->setValue(row);
  else if (row >= top + visible) verticalScrollBar()->setValue(row - visible + 1);
  if (wordWrap_) return;
  const int64_t x = CaretX(caret_);
  const int64_t left = ScrollX();
  const int width = ViewportWidth() - 2 * kMargin;
  if (x < left) SetScrollX(x);
  else if (x > left + width) SetScrollX(x - width + CharWidth());
}

void TRichEdit::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    if (SelLength() > 0) QApplication::clipboard()->setText(SelectedText());
    return;
  }
  if (event == QKeySequence::SelectAll) {
    // Not done through MoveCaret, which would scroll to the end of the text.
    anchor_ = 0;
    caret_ = TextLength();
    viewport()->update();
    TellReadersCaretMoved(this);
    return;
  }
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  const int row = RowOf(caret_);
  const Row here = RowAt(row);
  switch (event->key()) {
    case Qt::Key_Left: {
      const int line = LineOf(caret_);
      // Steps over a whole line break, CR and LF together, instead of stopping between them.
      if (caret_ == lineStart_[static_cast<size_t>(line)] && line > 0) MoveCaret(ContentEnd(line - 1), extend);
      else MoveCaret(caret_ - 1, extend);
      return;
    }
    case Qt::Key_Right: {
      const int line = LineOf(caret_);
      if (caret_ >= ContentEnd(line) && static_cast<size_t>(line) + 1 < lineStart_.size())
        MoveCaret(lineStart_[static_cast<size_t>(line) + 1], extend);
      else MoveCaret(caret_ + 1, extend);
      return;
    }
    case Qt::Key_Up:
      // No column is remembered: the x comes from the caret's present place, so a short row on the
      // way draws the caret left for the rows after it.
      if (row > 0) MoveCaret(OffsetInRowAtX(row - 1, CaretX(caret_)), extend);
      return;
    case Qt::Key_Down:
      if (row + 1 < RowCount()) MoveCaret(OffsetInRowAtX(row + 1, CaretX(caret_)), extend);
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      const int step = event->key() == Qt::Key_PageUp ? -VisibleRows() : VisibleRows();
      const int target = std::clamp(row + step, 0, RowCount() - 1);
      LineScroll(step);
      MoveCaret(OffsetInRowAtX(target, CaretX(caret_)), extend);
      return;
    }
    case Qt::Key_Home:
      MoveCaret(control ? 0 : here.start, extend);
      return;
    case Qt::Key_End:
      MoveCaret(control ? TextLength() : here.end, extend);
      return;
    default:
      QAbstractScrollArea::keyPressEvent(event);
  }
}

void TRichEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  MoveCaret(OffsetAtPoint(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TRichEdit::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) MoveCaret(OffsetAtPoint(event->position().toPoint()), true);
}

void TRichEdit::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The caret is painted only while the box has the focus, so gaining or losing it needs a
  // repaint.
  viewport()->update();
}

void TRichEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

}  // namespace gleaner
