/*
 * Turns a parse tree into byte strings that a scanner can look for. PlanLiterals first tries to
 * take each alternative whole, and failing that takes the longest literal run of each. One
 * alternative that yields nothing usable sinks the pass, since lines matching only there would be
 * missed. Both passes append to the same plan, so the needles are cleared between them.
 */
#include "regex/literal_plan.h"

namespace gleaner::rx {
namespace {

// Outside bytewise mode this writes UTF-8: U+00E9 becomes C3 A9, that is 0xC0 | 3 and then 0x80 |
// 0x29.
void AppendEncoded(std::string& out, char32_t c, bool bytewise) {
  if (bytewise || c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsScannableLiteral(const Piece& piece, bool foldCase) {
  return piece.atom.kind == AtomKind::Literal && piece.repeat == Repeat::One && !(foldCase && piece.atom.ch >= 0x80);
}

// The text of TERM when it is nothing but scannable literals.
bool WholeLiteral(const Term& term, bool foldCase, bool bytewise, std::string* text) {
  if (term.atLineStart || term.atLineEnd || term.pieces.empty()) return false;
  for (const Piece& piece : term.pieces) {
    if (!IsScannableLiteral(piece, foldCase)) return false;
    AppendEncoded(*text, piece.atom.ch, bytewise);
  }
  return true;
}

// The longest run of scannable literals in TERM.
std::string LongestRun(const Term& term, bool foldCase, bool bytewise) {
  std::string best, run;
  for (const Piece& piece : term.pieces) {
    if (IsScannableLiteral(piece, foldCase)) {
      AppendEncoded(run, piece.atom.ch, bytewise);
      continue;
    }
    if (run.size() > best.size()) best = run;
    run.clear();
  }
  // A run that reaches the term's end has met no piece to close it, so it is compared here.
  // Lengths are in bytes, and the earlier of two equal runs stays.
  return run.size() > best.size() ? run : best;
}

bool PlanExact(const PatternTree& tree, bool foldCase, LiteralPlan& plan) {
  for (const Alternative& alt : tree.alternatives) {
    std::string text;
    // An '&' alternative has several terms, and finding one term's text would not prove the
    // others, so it cannot be exact.
    if (alt.terms.size() != 1 || !WholeLiteral(alt.terms[0], foldCase, tree.bytewise, &text)) return false;
    plan.needles.push_back({std::move(text), foldCase});
  }
  return true;
}

bool PlanRequired(const PatternTree& tree, bool foldCase, LiteralPlan& plan) {
  for (const Alternative& alt : tree.alternatives) {
    std::string best;
    for (const Term& term : alt.terms) {
      std::string run = LongestRun(term, foldCase, tree.bytewise);
      // A matching line must satisfy all the terms, so any one's run will do: from "ab" and
      // "error" the needle is "error".
      if (run.size() > best.size()) best = std::move(run);
    }
    if (best.size() < kMinRequired) return false;
    plan.needles.push_back({std::move(best), foldCase});
  }
  return true;
}

}  // namespace

LiteralPlan PlanLiterals(const PatternTree& tree, bool foldCase) {
  LiteralPlan plan;
  if (tree.alternatives.size() > LiteralScanner::kMaxNeedles) return plan;
  if (PlanExact(tree, foldCase, plan)) {
    plan.kind = LiteralKind::Exact;
    return plan;
  }
  plan.needles.clear();
  if (PlanRequired(tree, foldCase, plan)) plan.kind = LiteralKind::Required;
  return plan;
}

}  // namespace gleaner::rx
