/*
 * Presents a TRichEdit to screen readers and magnifiers through Qt's text interface. The factory,
 * once installed, wraps a box in an adapter that keeps no text or position of its own: each query
 * is answered from the box at the time it is asked. Line queries turn an offset into a row and the
 * row back into a range, so with word wrap on a reader hears rows as they stand on screen. In the
 * other direction, a separate call announces the box's selection and caret to listening readers.
 */
#include "platform/widgets/RichEditAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QColor>
#include <algorithm>

#include "platform/widgets/RichEdit.h"

namespace gleaner {
namespace {

// How far attributes() looks to either side of the offset asked about. For offset 10000 in a very
// long line the stretch lies within 5904 to 14096.
constexpr int kAttributeReach = 4096;  // characters

class RichEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit RichEditAccessible(TRichEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast has to be made here: the text interface is a second base at its own address, and
    // the caller gets only a void pointer.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || Box()->SelLength() == 0) return;
    *startOffset = Box()->SelStart();
    *endOffset = Box()->SelStart() + Box()->SelLength();
  }
  int selectionCount() const override { return Box()->SelLength() > 0 ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Box()->SetSelection(Box()->CaretPosition(), 0);
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    // The two ends may come in either order: 9 and 4 select from 4 with length 5.
    Box()->SetSelection(std::min(startOffset, endOffset), std::abs(endOffset - startOffset));
  }

  int cursorPosition() const override { return Box()->CaretPosition(); }
  void setCursorPosition(int position) override { Box()->SetSelection(position, 0); }

  QString text(int startOffset, int endOffset) const override {
    const int length = characterCount();
    const int start = std::clamp(startOffset, 0, length);
    // START is clamped first, so the lower bound here never exceeds LENGTH. A reversed range such
    // as 7 to 3 gives empty text.
    const int end = std::clamp(endOffset, start, length);
    return Box()->Text().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Box()->Text().size()); }

  // Lines come from the box's own index: the default way would split the
  // whole text, which may be megabytes, on every arrow key.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                           int* endOffset) const override {
    if (type != QAccessible::LineBoundary) {
      return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
    }
    // On the first row this asks for row -1, which Line answers with empty text and offsets of -1.
    return Line(RowAt(offset) - 1, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                          int* endOffset) const override {
    if (type != QAccessible::LineBoundary) {
      return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
    }
    return Line(RowAt(offset) + 1, startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                       int* endOffset) const override {
    if (type != QAccessible::LineBoundary) {
      return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
    }
    return Line(RowAt(offset), startOffset, endOffset);
  }

  QRect characterRect(int offset) const override {
    const QRect box = Box()->CharacterRect(offset);
    // An empty box is returned unmapped, so a character that has none gets no place on the screen.
    if (box.isEmpty()) return {};
    return {Box()->viewport()->mapToGlobal(box.topLeft()), box.size()};
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Box()->CharacterAt(Box()->viewport()->mapFromGlobal(point));
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    (void)endIndex;
    // LineScroll moves by a difference: with row 10 on top, a start in row 25 scrolls 15 down, one
    // in row 4 scrolls 6 up.
    Box()->LineScroll(Box()->LineFromChar(startIndex) - Box()->FirstVisibleLine());
  }
  // The colour a stretch is painted in, and its background where it has its
  // own, so a reader can tell the matches: the stretch around OFFSET of one
  // look, looked for within its line.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    const int length = characterCount();
    if (offset < 0 || offset >= length) {
      *startOffset = *endOffset = -1;
      return {};
    }
    const QColor color = Box()->ColorAt(offset);
    const QColor background = Box()->BackgroundAt(offset);
    const auto alike = [&](int at) {
      return Box()->ColorAt(at) == color && Box()->BackgroundAt(at) == background;
    };
    // A line may be megabytes long: the stretch is looked for a bounded way
    // either side (a reader asks again where it ends).
    const int lineStart = std::max(Box()->LineIndex(RowAt(offset)), offset - kAttributeReach);
    // The inner maximum keeps OFFSET itself in the stretch when it lies past the line's counted
    // length: with a line at 100 of length 20, offset 121 gives 122, not 120.
    const int lineEnd = std::min(std::max(Box()->LineIndex(RowAt(offset)) +
                                              Box()->LineLength(offset), offset + 1),
                                 offset + kAttributeReach);
    int start = offset;
    while (start > lineStart && alike(start - 1)) --start;
    int end = offset + 1;
    while (end < lineEnd && alike(end)) ++end;
    *startOffset = start;
    *endOffset = end;
    const auto rgb = [](const QColor& c) {
      return QStringLiteral("rgb(%1,%2,%3);").arg(c.red()).arg(c.green()).arg(c.blue());
    };
    QString said = QStringLiteral("color:") + rgb(color);
    // Each colour ends in a semicolon, so the background can simply be appended. Without one of
    // its own the attribute is left out.
    if (background.isValid()) said += QStringLiteral("background-color:") + rgb(background);
    return said;
  }

 private:
  TRichEdit* Box() const { return static_cast<TRichEdit*>(widget()); }

  int RowAt(int offset) const {
    // The end of the text is a valid offset here, since a caret may stand after the last
    // character.
    return Box()->LineFromChar(std::clamp(offset, 0, characterCount()));
  }

  // Gives a row's text and range. An empty row that exists has equal offsets of 0 or more, which
  // tells it from a missing one at -1.
  QString Line(int row, int* startOffset, int* endOffset) const {
    if (row < 0 || row >= Box()->LineCount()) {
      *startOffset = *endOffset = -1;
      return {};
    }
    const int start = Box()->LineIndex(row);
    *startOffset = start;
    *endOffset = start + Box()->LineLength(start);
    return text(*startOffset, *endOffset);
  }
};

QAccessibleInterface* RichEditFactory(const QString& className, QObject* object) {
  (void)className;
  auto* box = qobject_cast<TRichEdit*>(object);
  // Null tells Qt that this factory does not serve the object, so others can be tried.
  return box != nullptr ? new RichEditAccessible(box) : nullptr;
}

}  // namespace

void InstallRichEditAccessibility() {
  // The static's initialiser runs on the first call only, so calling again does nothing.
  static const bool installed = [] {
    QAccessible::installFactory(RichEditFactory);
    return true;
  }();
  (void)installed;
}

void TellReadersCaretMoved(TRichEdit* box) {
  if (!QAccessible::isActive()) return;
  QAccessibleTextSelectionEvent selection(box, box->SelStart(), box->SelStart() + box->SelLength());
  QAccessible::updateAccessibility(&selection);
  // A selection's start and end do not say at which of them the caret stands, so its position
  // follows as an event of its own.
  QAccessibleTextCursorEvent caret(box, box->CaretPosition());
  QAccessible::updateAccessibility(&caret);
}

}  // namespace gleaner
