/*
 * Chooses the byte pairs a scan compares to find places where needles may start. RarestPair picks
 * the two least common bytes of one needle. PlanFilters starts from those pairs, then lets groups
 * of needles share one pair where the comparisons saved outweigh the extra false candidates. For
 * this EveryPair sorts nearby pairs by key, so that needles holding the same pair lie side by
 * side. Needles left ungrouped keep their own pair, so each needle ends up in exactly one filter.
 */
#include "regex/needle_filters.h"

#include "regex/byte_rarity.h"

#include <algorithm>
#include <cstdint>

namespace gleaner::rx {
namespace {

// Pairs are looked for this close together and this near a needle's start:
// enough for the parts needles share, bounded for needles of any length.
constexpr size_t kMaxDistance = 16;
// Bounds the first byte only; the second may lie up to kMaxDistance further. A needle thus adds at
// most 256 * 16 = 4096 pairs.
constexpr size_t kMaxOffset = 256;

// One more pair compared at every position costs about what checking one
// candidate in a thousand positions does.
constexpr double kComparisonWorth = 1.0 / 1024;

// Only letters may get the mask: OR with 0x20 turns 'E' into 'e', but it would also turn '[' into
// '{'.
unsigned char FoldMask(unsigned char c, bool fold) { return fold && IsAsciiLetter(c) ? 0x20 : 0; }

double PairRate(const BytePair& p) {
  const double first = ByteShare(p.byte1, p.foldMask1 != 0);
  return p.offset1 == p.offset2 ? first : first * ByteShare(p.byte2, p.foldMask2 != 0);
}

// A pair of bytes and their distance, the same whichever needle holds it.
struct PairAt {
  uint64_t key;
  uint32_t needle;
  uint32_t offset;  // of the first byte, the smallest where the needle holds it
};

// The key holds the distance and not the offsets, so "foobar" and "bar" give the same key for
// their "ba". The masks are part of it, so a letter that folds in one needle and not in another is
// never shared.
uint64_t PairKey(unsigned char b1, unsigned char m1, unsigned char b2, unsigned char m2, size_t distance) {
  return uint64_t{b1} | uint64_t{m1} << 8 | uint64_t{b2} << 16 | uint64_t{m2} << 24 | uint64_t{distance} << 32;
}

BytePair PairOfKey(uint64_t key, size_t offset) {
  BytePair p;
  p.byte1 = static_cast<unsigned char>(key);
  p.foldMask1 = static_cast<unsigned char>(key >> 8);
  p.byte2 = static_cast<unsigned char>(key >> 16);
  p.foldMask2 = static_cast<unsigned char>(key >> 24);
  p.offset1 = offset;
  p.offset2 = offset + static_cast<size_t>(key >> 32);
  return p;
}

std::vector<PairAt> EveryPair(const std::vector<PlannedNeedle>& needles) {
  std::vector<PairAt> pairs;
  for (size_t k = 0; k < needles.size(); ++k) {
    const std::string& s = needles[k].lowered;
    const size_t starts = std::min(s.size(), kMaxOffset);
    for (size_t o1 = 0; o1 < starts; ++o1) {
      const auto b1 = static_cast<unsigned char>(s[o1]);
      for (size_t o2 = o1 + 1; o2 < s.size() && o2 <= o1 + kMaxDistance; ++o2) {
        const auto b2 = static_cast<unsigned char>(s[o2]);
        const uint64_t key = PairKey(b1, FoldMask(b1, needles[k].fold), b2, FoldMask(b2, needles[k].fold), o2 - o1);
        pairs.push_back({key, static_cast<uint32_t>(k), static_cast<uint32_t>(o1)});
      }
    }
  }
  // Sorting by offset last makes unique keep the smallest: "abab" holds 'a' then 'b' at 0 and at
  // 2, and 0 stays.
  std::sort(pairs.begin(), pairs.end(), [](const PairAt& a, const PairAt& b) {
    return a.key != b.key ? a.key < b.key : a.needle != b.needle ? a.needle < b.needle : a.offset < b.offset;
  });
  // Keep each needle's first place for a pair.
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const PairAt& a, const PairAt& b) { return a.key == b.key && a.needle == b.needle; }),
              pairs.end());
  return pairs;
}

}  // namespace

BytePair RarestPair(const PlannedNeedle& needle) {
  const std::string& s = needle.lowered;
  const auto rank = [&](size_t k) { return ByteCommonness(static_cast<unsigned char>(s[k]), needle.fold); };
  BytePair p;
  for (size_t k = 1; k < s.size(); ++k) {
    if (rank(k) < rank(p.offset1)) p.offset1 = k;
  }
  p.offset2 = p.offset1;
  for (size_t k = 0; k < s.size(); ++k) {
    // Equal offsets mean that no second byte is chosen yet, so the first other byte is taken
    // whatever its rank. A one-byte needle keeps them equal. The second byte may come before the
    // first.
    if (k != p.offset1 && (p.offset2 == p.offset1 || rank(k) < rank(p.offset2))) p.offset2 = k;
  }
  p.byte1 = static_cast<unsigned char>(s[p.offset1]);
  p.byte2 = static_cast<unsigned char>(s[p.offset2]);
  p.foldMask1 = FoldMask(p.byte1, needle.fold);
  p.foldMask2 = FoldMask(p.byte2, needle.fold);
  return p;
}

std::vector<NeedleFilter> PlanFilters(const std::vector<PlannedNeedle>& needles) {
  std::vector<BytePair> own(needles.size());
  std::vector<double> ownRate(needles.size());
  for (size_t k = 0; k < needles.size(); ++k) {
    own[k] = RarestPair(needles[k]);
    ownRate[k] = PairRate(own[k]);
  }

  std::vector<NeedleFilter> filters;
  std::vector<bool> covered(needles.size(), false);
  const std::vector<PairAt> pairs = needles.size() > 1 ? EveryPair(needles) : std::vector<PairAt>{};
  // Greedily: the pair shared by the most needles not yet covered, the
  // rarest of those, while sharing it still pays.
  for (;;) {
    size_t bestFirst = 0, bestEnd = 0, bestCount = 1;
    double bestRate = 0;
    // Each round counts afresh, because needles covered by the last round no longer speak for a
    // pair.
    for (size_t first = 0; first < pairs.size();) {
      size_t end = first, count = 0;
      // Within this loop own is the summed rate of the group's uncovered needles and hides the
      // vector outside.
      double own = 0;
      for (; end < pairs.size() && pairs[end].key == pairs[first].key; ++end) {
        if (covered[pairs[end].needle]) continue;
        ++count;
        own += ownRate[pairs[end].needle];
      }
      if (count >= 2) {
        const double rate = PairRate(PairOfKey(pairs[first].key, 0));
        // Three needles with rates of 0.0001 would save two comparisons, worth 2/1024, so a shared
        // pair pays up to a rate of about 0.00225.
        const bool pays = rate <= own + static_cast<double>(count - 1) * kComparisonWorth;
        if (pays && (count > bestCount || (count == bestCount && rate < bestRate))) {
          bestFirst = first, bestEnd = end, bestCount = count, bestRate = rate;
        }
      }
      first = end;
    }
    if (bestCount < 2) break;
    // The filter sits where its earliest member holds the pair, and the others record how much
    // sooner they start. For "foobar" and "bar" sharing "ba" the offsets are 3 and 0, so lowest is
    // 0 and the lags are 3 and 0.
    size_t lowest = SIZE_MAX;
    for (size_t k = bestFirst; k < bestEnd; ++k) {
      if (!covered[pairs[k].needle]) lowest = std::min<size_t>(lowest, pairs[k].offset);
    }
    NeedleFilter f{PairOfKey(pairs[bestFirst].key, lowest), {}};
    for (size_t k = bestFirst; k < bestEnd; ++k) {
      if (covered[pairs[k].needle]) continue;
      covered[pairs[k].needle] = true;
      f.members.push_back({pairs[k].needle, pairs[k].offset - lowest});
    }
    filters.push_back(std::move(f));
  }
  for (size_t k = 0; k < needles.size(); ++k) {
    // A needle's own pair is measured from its own start, hence no lag.
    if (!covered[k]) filters.push_back({own[k], {{k, 0}}});
  }
  return filters;
}

}  // namespace gleaner::rx
