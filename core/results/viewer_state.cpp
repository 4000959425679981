/*
 * Bounds how many matches are recorded and steps between them with a linear scan, begun at the end
 * where the first hit is the nearest entry.
 */
#include "core/results/viewer_state.h"

#include <algorithm>

namespace gleaner {

int ViewerMatchLimit(int maxMatches) { return std::clamp(maxMatches, 1, kViewerTableSize); }

int StepToMatch(const ViewerState& state, int32_t reference, MatchDirection direction) {
  // Clamping the count keeps both scans inside the table.
  const int count = std::clamp(state.ViewMatchCount, 0, kViewerTableSize);
  if (direction == MatchDirection::Next) {
    for (int k = 0; k < count; ++k) {
      if (state.ViewMatchPos[k] > reference) return k;
    }
  } else {
    for (int k = count - 1; k >= 0; --k) {
      if (state.ViewMatchPos[k] < reference) return k;
    }
  }
  return -1;
}

}  // namespace gleaner
