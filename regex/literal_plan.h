// What a parse tree promises about the literal text of its matches.
//
// Contract: PlanLiterals returns
//   Exact     when every alternative is nothing but literal text (no
//             anchor, set, repeat or boundary): a line matches exactly when
//             it holds one of the needles;
//   Required  when every alternative has a run of literal text that each of
//             its matching lines must hold (from any of its '&' terms): the
//             needles find the only lines worth asking RE2 about;
//   None      otherwise, or when more than LiteralScanner::kMaxNeedles
//             needles, or needles shorter than kMinRequired, would result.
// When folding, a needle holds only ASCII letters' folds; a letter beyond
// ASCII ends a run (its folds may differ in bytes). Never fails.
//
// Thread safety: a pure function.
#pragma once

#include <vector>

#include "regex/literal_scanner.h"
#include "regex/pattern_tree.h"

namespace gleaner::rx {

enum class LiteralKind { None, Exact, Required };

struct LiteralPlan {
  LiteralKind kind = LiteralKind::None;
  std::vector<Needle> needles;
};

inline constexpr size_t kMinRequired = 3;

LiteralPlan PlanLiterals(const PatternTree& tree, bool foldCase);

}  // namespace gleaner::rx
