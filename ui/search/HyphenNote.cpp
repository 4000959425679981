/*
 * Keeps a small note about the search text in step with a combo box and a check box, and measures
 * and places it for the panel's layout. Each edit or toggle refreshes the note first and then
 * calls the caller's callback, which can ask for the row's height and place the note.
 */
#include "ui/search/HyphenNote.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

#include "core/search/hyphen_hint.h"

namespace gleaner {
namespace {

constexpr int kNotePixels = 11;
constexpr int kRowGap = 2;  // the row's height over the note's

void ShowNote(QLabel* note, const QComboBox* field, const QCheckBox* literal) {
  const std::optional<std::string> hint =
      HyphenHint(field->currentText().toStdString(), literal->isChecked());
  note->setText(hint ? QString::fromStdString(*hint) : QString());
  note->setAccessibleDescription(note->text());
  note->setVisible(hint.has_value());
}

// The note's width on one line.
int OneLineWidth(const QLabel* note) {
  const QMargins margins = note->contentsMargins();
  return note->fontMetrics().horizontalAdvance(note->text()) + margins.left() + margins.right() +
         2 * note->margin();
}

// A text needing 104 pixels gets 104 in a row of 300, but 80 in a row of 80, where it wraps; a
// width of zero or less gives 1.
int NoteWidth(const QLabel* note, int width) { return std::max(1, std::min(OneLineWidth(note), width)); }

}  // namespace

QLabel* AttachHyphenNote(QWidget* panel, QComboBox* field, QCheckBox* literal, std::function<void()> changed) {
  auto* note = new QLabel(panel);
  note->setObjectName(QStringLiteral("lblHyphenNote"));
  note->setAccessibleName(QStringLiteral("Search text note"));
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);  // only when the row is narrower than its line
  QFont font = note->font();
  font.setPixelSize(kNotePixels);
  note->setFont(font);
  // A note's colours, so it reads as one and not as a label of the panel.
  note->setAutoFillBackground(true);
  note->setBackgroundRole(QPalette::ToolTipBase);
  note->setForegroundRole(QPalette::ToolTipText);
  note->setContentsMargins(2, 0, 2, 0);
  note->setVisible(false);
  // Captures by value, as it outlives this call. It is not run here, so the note stays hidden
  // until the first edit or toggle.
  const auto follow = [=] {
    ShowNote(note, field, literal);
    if (changed) changed();
  };
  // With the note as context object, the connections end when it is destroyed.
  QObject::connect(field, &QComboBox::editTextChanged, note, follow);
  QObject::connect(literal, &QCheckBox::toggled, note, follow);
  return note;
}

int HyphenNoteLineRow(const QLabel* note) {
  const QMargins margins = note->contentsMargins();
  return note->fontMetrics().height() + margins.top() + margins.bottom() + 2 * note->margin() + kRowGap;
}

int HyphenNoteRow(const QLabel* note, int width) {
  // Asks for isHidden, not isVisible, which would also be false while the panel itself is not yet
  // shown.
  if (note->isHidden()) return 0;
  return std::max(HyphenNoteLineRow(note), note->heightForWidth(NoteWidth(note, width)) + kRowGap);
}

void PlaceHyphenNote(QLabel* note, QPoint topLeft, int width) {
  const int noteWidth = NoteWidth(note, width);
  // Takes the gap off again, so it stays free in the row; the height was measured at this same
  // noteWidth.
  note->setGeometry(QRect(topLeft, QSize(noteWidth, HyphenNoteRow(note, width) - kRowGap)));
}

}  // namespace gleaner
