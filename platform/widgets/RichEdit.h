// TRichEdit: a read-only plain-text box for files of any size. It holds the
// text once, paints only the lines in view (of a long line only the part in
// view), and offers what the viewer asks
// of a rich-text box: set the whole text, word wrap, font name, size and colour, the selection (start and length) and its
// text colour, the line that holds an offset, the first offset of a line,
// the length of a line, and scrolling by lines.
//
// Offsets count the characters of the text as given (UTF-16 units), a CR LF
// pair as two. Lines end at each LF; a CR before an LF belongs to that line
// break, a lone CR is no line break (it is shown as a visible mark), so the
// lines are exactly those of the search library, which splits at LF too.
// With word wrap off a line is a line of the text; with word wrap on it is a
// row on screen: each text line is cut into rows of as many characters as
// fit the width (tabs then show as one blank), and line numbers, scrolling
// and LineIndex all count rows. A text's last line may be empty (after a
// final line break); an empty text has one empty line.
//
// Colouring a selection sets the characters' own colour, and their
// background when one is given, later colourings over earlier ones; it costs one entry, so thousands of coloured lines
// cost nothing until they are painted. Setting the selection never moves
// the view; scrolling is asked for separately (the user's own moves of the
// caret by keyboard or mouse do keep it in view).
//
// Fonts: sizes are points, drawn at 96 dots per inch whatever the screen; a
// face that is not installed falls back to the system's fixed-pitch font,
// or, where that one does not measure fixed-pitch, to an installed face
// that does.
//
// Failure: none. Out-of-range offsets and lines are clamped, LineIndex
// answers -1 for a line that does not exist.
// User-interface thread only.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QTextLayout;

namespace gleaner {

class TRichEdit : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TRichEdit(QWidget* parent = nullptr);
  ~TRichEdit() override;

  void SetText(const QString& text);
  const QString& Text() const { return text_; }

  void SetWordWrap(bool on);
  bool WordWrap() const { return wordWrap_; }
  void SetFontName(const QString& name);
  void SetFontSize(int points);
  void SetFontColor(const QColor& color);
  QColor FontColor() const { return textColor_; }

  void SetSelection(int start, int length);
  int SelStart() const;
  int SelLength() const;
  void SetSelColor(const QColor& color, const QColor& background = QColor());

  int LineFromChar(int offset) const;
  int LineIndex(int line) const;
  int LineLength(int offset) const;
  void LineScroll(int lines);

  // Read-back for the tests and for screen readers: the number of lines,
  // the top line in view, the colour a character is painted in, the
  // selected text.
  int LineCount() const;
  int FirstVisibleLine() const;
  int VisibleLineCount() const { return VisibleRows(); }  // whole lines the view holds
  int LineHeight() const;  // pixels from one row's top to the next's
  // Keeps PIXELS at the left of the view free for a strip drawn beside the
  // text (the viewer's line numbers); 0 gives the whole width back.
  void SetLeftMargin(int pixels);
  QColor ColorAt(int offset) const;
  QColor BackgroundAt(int offset) const;  // invalid where none was given
  QString SelectedText() const;
  // For screen readers and magnifiers: the caret's offset, the box the
  // character at OFFSET is painted in and the character under POINT (both
  // in the viewport's coordinates; an empty box and -1 outside the text).
  int CaretPosition() const { return caret_; }
  QRect CharacterRect(int offset) const;
  int CharacterAt(QPoint point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct Run {
    int start;
    int end;
    QColor color;
    QColor background;  // invalid: the box's own
  };
  struct Row {
    int line = 0;
    int start = 0;  // offsets of the row's first character and just past its last
    int end = 0;
  };

  void IndexLines();
  void Rewrap();
  void EnsureWrapped() const;
  void UpdateScrollBars();
  void ApplyFont();
  int TextLength() const { return static_cast<int>(text_.size()); }
  int LineOf(int offset) const;  // the text line, not the row
  int ContentEnd(int line) const;
  int RowCount() const;
  int RowsOfLine(int line) const;
  int RowOf(int offset) const;
  Row RowAt(int row) const;
  // The part of ROW that is laid out to show the columns FIRST to LAST: the
  // whole row, except a long row with word wrap off, of which only a piece
  // around those columns is laid out (a whole line of megabytes would take
  // seconds), placed at its column times the character width. Such a piece
  // starts on a tab stop, so its tabs fall where the whole line's would.
  // Columns and pixels across a row are 64-bit: a line of hundreds of
  // millions of characters (or tabs) is wider than an int counts.
  struct Piece {
    Row part;
    int64_t x = 0;
  };
  Piece PieceOf(const Row& row, int64_t firstColumn, int64_t lastColumn) const;
  int64_t ColumnOf(const Row& row, int offset) const;
  std::unique_ptr<QTextLayout> LayoutOf(const Row& row) const;
  int ViewportWidth() const;
  int VisibleRows() const;
  int CharWidth() const;
  int OffsetAtPoint(QPoint point) const;
  int64_t CaretX(int offset) const;  // from the row's start
  int OffsetInRowAtX(int row, int64_t x) const;
  // Where the view starts across the text, in pixels. The scroll bar counts
  // pixels, or whole characters once the widest line is wider than its
  // range can count in pixels, so the end of any line can be reached.
  int64_t ScrollX() const;
  void SetScrollX(int64_t x);
  void MoveCaret(int offset, bool extend);
  void EnsureCaretVisible();
  void SortRuns() const;
  const Run* RunAt(int offset) const;  // the last given over OFFSET, or none

  QString text_;
  std::vector<int> lineStart_{0};
  std::vector<int> rowFirst_;  // word wrap: first row of each line, then the row count
  int columns_ = 1;            // word wrap: characters per row
  int64_t widestColumns_ = 0;  // word wrap off: the widest line, tabs expanded
  int scrollUnit_ = 1;         // pixels per step of the horizontal scroll bar
  bool wordWrap_ = false;
  int leftMargin_ = 0;
  QString fontName_ = QStringLiteral("Fixedsys");
  int fontPoints_ = 11;
  bool evenAdvances_ = false;  // the font's characters all advance alike
  QColor textColor_ = Qt::black;
  int anchor_ = 0;
  int caret_ = 0;
  mutable std::vector<Run> runs_;
  mutable bool runsSorted_ = true;
  int longestRun_ = 0;
};

}  // namespace gleaner
