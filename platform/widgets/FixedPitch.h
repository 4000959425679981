// Whether a face sets text in columns, told by measuring it. A face's
// fixed-pitch flag is not to be trusted for that: faces whose letters,
// digits and signs all share one advance may still lack the flag because
// they also hold a few wide or zero-width characters, and the flag is what
// the font database reports.
//
// Contract: EvenAdvances is true when every printable ASCII character of
// FONT advances by the same width. FixedPitchFallback gives PREFERRED when
// it measures even, else the first installed face that does, else
// PREFERRED unchanged (a machine without any such face still shows text).
// Its size and style are PREFERRED's. Failure: none. User-interface thread.
#pragma once

#include <QFont>

namespace gleaner {

bool EvenAdvances(const QFont& font);
QFont FixedPitchFallback(const QFont& preferred);

}  // namespace gleaner
