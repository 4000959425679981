// A switch that turns the fast paths off (the literal needles and the byte
// automaton), so tests can compare them with the plain RE2 path on the same
// inputs. On by default.
//
// Thread safety: an atomic; flipping it while searches run makes each
// region use one path or the other, both giving the same results.
#pragma once

namespace gleaner::rx {

void SetFastPathsEnabled(bool enabled);
bool FastPathsEnabled();

}  // namespace gleaner::rx
