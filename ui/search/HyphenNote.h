// The note under the search field that a "-" between two letters or digits
// makes the character before it optional (core/search/hyphen_hint.h), shown
// while the search text and the Literal box say so and hidden otherwise.
//
// Contract: AttachHyphenNote makes the note on PANEL just under FIELD,
// follows FIELD's text and LITERAL's tick from then on, and returns it (its
// text is the note, or empty while hidden). It tells and never refuses: the
// search runs as typed. Failure: none.
#pragma once

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

namespace gleaner {

QLabel* AttachHyphenNote(QWidget* panel, QComboBox* field, QCheckBox* literal);

}  // namespace gleaner
