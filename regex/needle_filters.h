// Chooses the pairs of bytes a multi-needle scan compares at every
// position: one pair per needle, or one pair for several needles that hold
// the same two bytes the same distance apart ("PM_RESUME", "ERR_RESUME" and
// "DEV_RESUME" all hold "UM"), since each pair the scan compares costs the
// same however many needles it serves.
//
// Contract: PlanFilters takes the needles, ASCII letters already lowered
// where folding, and returns filters that together cover every needle once.
// A filter's pair sits OFFSET1 and OFFSET2 bytes after a candidate
// position; a member needle with lag L starts L bytes before that position
// wherever it occurs, so a scan that finds both bytes of no filter at a
// position can skip it for every member. A pair is shared only where the
// guessed rate of false candidates it adds costs less than the comparisons
// it saves, so the choice steers speed, never which matches are found.
// RarestPair gives the pair of a needle alone. Never fails.
//
// Thread safety: pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gleaner::rx {

struct BytePair {
  size_t offset1 = 0, offset2 = 0;
  unsigned char byte1 = 0, byte2 = 0;
  // 0x20 where the byte is a letter matched in either case, else 0.
  unsigned char foldMask1 = 0, foldMask2 = 0;
};

struct FilterMember {
  size_t needle;  // index into the needles given
  size_t lag;
};

struct NeedleFilter {
  BytePair pair;
  std::vector<FilterMember> members;
};

struct PlannedNeedle {
  std::string lowered;
  bool fold = false;
};

// The two rarest bytes of NEEDLE (the same one twice for a single byte).
BytePair RarestPair(const PlannedNeedle& needle);

std::vector<NeedleFilter> PlanFilters(const std::vector<PlannedNeedle>& needles);

}  // namespace gleaner::rx
