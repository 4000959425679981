// What a screen reader is told of a TRichEdit: a read-only, multi-line
// text named by its accessible name, whose characters, lines, caret,
// selection, character boxes and colours (so the coloured matches can be
// told apart) it reads through the text interface, and which tells it when
// the caret or the selection moves.
//
// Contract: lines are the box's lines (rows on screen when it wraps), each
// read without its line break. Offsets beyond the text are cut to it.
// Moving the caret or the selection through the reader moves it in the box.
// Failure: none. User-interface thread only; the factory is installed once.
#pragma once

namespace gleaner {

class TRichEdit;

void InstallRichEditAccessibility();
void TellReadersCaretMoved(TRichEdit* box);

}  // namespace gleaner
