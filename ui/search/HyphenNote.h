// The note that a "-" between two letters or digits in the search field
// makes the character before it optional (core/search/hyphen_hint.h), shown
// while the search text and the Literal box say so and hidden otherwise.
// While it shows it has a row of its own along the bottom of the search
// panel, under the field's column; the window makes that row (the lists
// give it up) and lays the note in it, so it covers no other control.
//
// Contract: AttachHyphenNote makes the note on PANEL, hidden, follows
// FIELD's text and LITERAL's tick from then on and calls CHANGED after each
// change of the note (shown, hidden, or another text), and returns it (its
// text is the note, or empty while hidden). It tells and never refuses: the
// search runs as typed. HyphenNoteRow is the height the row takes for a note
// of WIDTH pixels at most (0 while the note is hidden); PlaceHyphenNote lays
// the note in the row at TOPLEFT, WIDTH wide at most, wrapped when its text
// is wider. Failure: none.
#pragma once

#include <QPoint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

namespace gleaner {

QLabel* AttachHyphenNote(QWidget* panel, QComboBox* field, QCheckBox* literal, std::function<void()> changed);

// The row of a note of one line: the least room the window keeps for it.
int HyphenNoteLineRow(const QLabel* note);
int HyphenNoteRow(const QLabel* note, int width);
void PlaceHyphenNote(QLabel* note, QPoint topLeft, int width);

}  // namespace gleaner
