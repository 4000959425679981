// What a search pattern may cost before anything is compiled for it.
//
// A pattern is refused, with a reason that says what to shorten, when its
// parse tree holds
//   - more than kMaxPieces characters, '.' and [...] groups in all (each
//     is a step of RE2's program; compiling chains of optional steps costs
//     RE2 time that grows with the square of their length);
//   - more than kMaxWideAtoms '.' and [...] groups (runs of them outgrow
//     RE2's DFA, whose fallback costs their number for every byte read);
//   - more than kMaxConjunctionOperands operands of '&' (each is a program
//     of its own that every candidate line is asked again).
// Within these limits compiling takes milliseconds and a search costs at
// most a fixed multiple of the text's length. RE2's own memory is capped
// as well (Re2MemoryFor): kRe2MemoryBudget shared by the programs of one
// pattern; a program that does not fit is refused with the same words.
//
// Contract: CheckPatternBudget returns true, or false with the reason in
// *error, which begins with kTooComplex. Pure; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "regex/pattern_tree.h"

namespace gleaner::rx {

inline constexpr std::string_view kTooComplex = "The search text is too complex";

inline constexpr size_t kMaxPieces = 4096;
inline constexpr size_t kMaxWideAtoms = 256;
inline constexpr size_t kMaxConjunctionOperands = 16;
inline constexpr int64_t kRe2MemoryBudget = int64_t{256} << 20;

bool CheckPatternBudget(const PatternTree& tree, std::string* error);

// RE2's max_mem for each of PROGRAMS programs built for one pattern.
int64_t Re2MemoryFor(size_t programs);

// Whether ERROR is a refusal of the budget (rather than a pattern that is
// not valid).
bool IsBudgetRefusal(std::string_view error);

}  // namespace gleaner::rx
