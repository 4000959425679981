// Which trigrams a file must hold for a pattern to match anywhere in it:
// the index's query, planned from the parsed pattern (pattern_tree.h).
//
// Contract: PlanTrigrams returns a query over folded trigrams (trigram.h:
// ASCII letters in lower case) that every file holding a match satisfies,
// for the pattern matched with case folded or not: the plan is made for
// folding, which only ever widens it. '|' is an OR of its alternatives, '&'
// an AND of its operands; within a term a run of surely taken characters
// gives the AND of its trigrams; an optional character ('-') or a small
// set (up to kMaxSetChars characters after folding) multiplies the texts a
// run may be, up to kMaxRunTexts, beyond which the run is cut and goes on
// from its last two characters; '.', other sets, a '*' piece, a character
// beyond ASCII and a control character end a run; '\<' '\>' '^' '$' add
// nothing. A plan that narrows nothing (some alternative without a text of
// three characters) comes back as nullopt: the search must read every file.
//
// Failure: a pattern that does not parse gives nullopt too (the search then
// reports it as it always does). Thread safety: a pure function.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace gleaner {

struct TrigramQuery {
  enum class Op { And, Or, Trigram };
  Op op = Op::And;
  uint32_t trigram = 0;               // Op::Trigram
  std::vector<TrigramQuery> operands;  // And, Or
};

inline constexpr size_t kMaxSetChars = 8;
inline constexpr size_t kMaxRunTexts = 32;

std::optional<TrigramQuery> PlanTrigrams(std::string_view pattern, bool utf8);

// The distinct trigrams a query names, in ascending order.
std::vector<uint32_t> QueryTrigrams(const TrigramQuery& query);

}  // namespace gleaner
