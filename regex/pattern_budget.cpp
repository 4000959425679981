/*
 * Walks a finished parse tree once to total what the pattern would cost, words a refusal for the
 * first limit passed, and separately splits the memory budget among programs.
 */
#include "regex/pattern_budget.h"

#include <algorithm>

namespace gleaner::rx {
namespace {

std::string Refusal(const std::string& why) { return std::string(kTooComplex) + ": " + why + "."; }

}  // namespace

bool CheckPatternBudget(const PatternTree& tree, std::string* error) {
  size_t pieces = 0, wide = 0, operands = 0;
  for (const Alternative& alt : tree.alternatives) {
    // A lone term is no conjunction and adds nothing: "a&b|c" counts two operands, not three.
    if (alt.terms.size() > 1) operands += alt.terms.size();
    for (const Term& term : alt.terms) {
      for (const Piece& piece : term.pieces) {
        // A word boundary takes no character, so it counts towards neither limit.
        if (piece.atom.kind == AtomKind::WordBoundary) continue;
        ++pieces;
        if (piece.atom.kind != AtomKind::Literal) ++wide;
      }
    }
  }
  std::string why;
  if (pieces > kMaxPieces) {
    why = "it has " + std::to_string(pieces) + " characters and groups; shorten it to at most " +
          std::to_string(kMaxPieces);
  } else if (wide > kMaxWideAtoms) {
    why = "it has " + std::to_string(wide) + " '.' and [...] groups; use at most " + std::to_string(kMaxWideAtoms);
  } else if (operands > kMaxConjunctionOperands) {
    why = "it joins " + std::to_string(operands) + " parts with '&'; use at most " +
          std::to_string(kMaxConjunctionOperands);
  } else {
    return true;
  }
  if (error != nullptr) *error = Refusal(why);
  return false;
}

int64_t Re2MemoryFor(size_t programs) {
  // Zero programs count as one, which avoids dividing by zero. Four programs get 64 MiB each;
  // forty get the 8 MiB floor instead of about 6.
  return std::max<int64_t>(int64_t{8} << 20, kRe2MemoryBudget / static_cast<int64_t>(std::max<size_t>(programs, 1)));
}

bool IsBudgetRefusal(std::string_view error) { return error.substr(0, kTooComplex.size()) == kTooComplex; }

}  // namespace gleaner::rx
