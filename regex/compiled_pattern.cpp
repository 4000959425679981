#include "regex/compiled_pattern.h"

#include <re2/re2.h>

#include "regex/pattern_budget.h"
#include "regex/pattern_parser.h"
#include "regex/re2_match.h"
#include "regex/re2_syntax.h"
#include "regex/word_chars.h"

namespace gleaner::rx {
namespace {

std::string Union(const std::vector<std::string>& parts) {
  std::string out = "(?m)";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '|';
    out += "(?:" + parts[k] + ")";
  }
  return out;
}

// How the programs of one pattern are built: its code set and RE2's
// memory limit for each.
struct Re2Setup {
  bool bytewise = false;
  int64_t maxMem = 0;
};

// RE2 logs nothing (a refused pattern is reported to the caller alone) and
// stays within its share of the pattern's memory budget.
std::unique_ptr<re2::RE2> MakeRe2(const std::string& text, const Re2Setup& setup, std::string* error,
                                  bool longest = true) {
  re2::RE2::Options options;
  options.set_encoding(setup.bytewise ? re2::RE2::Options::EncodingLatin1 : re2::RE2::Options::EncodingUTF8);
  options.set_longest_match(longest);
  options.set_log_errors(false);
  options.set_max_mem(setup.maxMem);
  auto re = std::make_unique<re2::RE2>(text, options);
  if (re->ok()) return re;
  if (error != nullptr) {
    *error = re->error_code() == re2::RE2::ErrorPatternTooLarge
                 ? std::string(kTooComplex) + ": shorten it, or use fewer '.' and [...] groups."
                 : "The pattern cannot be compiled: " + re->error();
  }
  return nullptr;
}

// The programs Init builds: the line finders, one for the plain
// alternatives together, one per '&' operand, and one more wherever the
// reported term can match empty.
size_t ProgramCount(const PatternTree& tree) {
  size_t count = 2;
  bool plain = false, plainNullable = false;
  for (const Alternative& alt : tree.alternatives) {
    if (alt.terms.size() == 1) {
      plain = true;
      plainNullable = plainNullable || IsNullable(alt.terms[0]);
      continue;
    }
    count += alt.terms.size() + (IsNullable(alt.terms[0]) ? 1 : 0);
  }
  return count + (plain ? 1 : 0) + (plainNullable ? 1 : 0);
}

bool IsBoundary(const Piece& piece) { return piece.atom.kind == AtomKind::WordBoundary; }

// A single term of single characters, with word boundaries at its ends and
// nowhere else: the whole-word search. Its boundaries are checked again in
// our code, which knows letters beyond ASCII; RE2's \b does not (and is
// left out next to such a letter, see re2_syntax.cpp). The fixed width
// keeps that exact: a match that fails the check has no shorter match at
// the same start that could pass.
bool BoundariesOnlyAtEdges(const PatternTree& tree) {
  if (tree.alternatives.size() != 1 || tree.alternatives[0].terms.size() != 1) return false;
  const std::vector<Piece>& pieces = tree.alternatives[0].terms[0].pieces;
  if (pieces.size() < 2 || !(IsBoundary(pieces.front()) || IsBoundary(pieces.back()))) return false;
  size_t consuming = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const bool edge = k == 0 || k + 1 == pieces.size();
    if (IsBoundary(pieces[k])) {
      if (!edge) return false;
      continue;
    }
    if (pieces[k].repeat != Repeat::One) return false;
    ++consuming;
  }
  return consuming > 0;
}

}  // namespace

CompiledPattern::~CompiledPattern() = default;

namespace {

// A word start has a word character after it and none before; a word end
// the other way round.
bool BoundaryHolds(const Piece& boundary, std::string_view text, size_t pos, bool bytewise) {
  const bool wordAfter = IsWordCharAt(text, pos, bytewise);
  return IsWordCharBefore(text, pos, bytewise) != wordAfter && wordAfter == (boundary.atom.ch != '>');
}

}  // namespace

bool CompiledPattern::EdgesHold(std::string_view text, size_t start, size_t end) const {
  const std::vector<Piece>& pieces = tree_.alternatives[0].terms[0].pieces;
  return (!boundaryAtStart_ || BoundaryHolds(pieces.front(), text, start, tree_.bytewise)) &&
         (!boundaryAtEnd_ || BoundaryHolds(pieces.back(), text, end, tree_.bytewise));
}

bool CompiledPattern::Init(std::string_view pattern, bool foldCase, Encoding encoding, std::string* error) {
  if (!ParsePattern(pattern, encoding == Encoding::Utf8, tree_, error)) return false;
  if (!CheckPatternBudget(tree_, error)) return false;
  re2Memory_ = Re2MemoryFor(ProgramCount(tree_));
  foldCase_ = foldCase;
  if (BoundariesOnlyAtEdges(tree_)) {
    const Term& term = tree_.alternatives[0].terms[0];
    boundaryAtStart_ = IsBoundary(term.pieces.front());
    boundaryAtEnd_ = IsBoundary(term.pieces.back());
  }
  const Re2Setup setup{tree_.bytewise, re2Memory_};
  std::vector<std::string> firsts;
  for (const Alternative& alt : tree_.alternatives) firsts.push_back(TermToRe2(alt.terms[0], foldCase));
  if (!BuildSources(firsts, error)) return false;
  const std::string candidates = Union(firsts);
  lineCandidates_ = MakeRe2(candidates, setup, error);
  if (!lineCandidates_) return false;
  // \C: any byte, so the lead-in also crosses bytes that are not UTF-8.
  lineFinder_ = MakeRe2("(?s:\\C*?)(?:" + candidates + ")", setup, error, false);
  if (!lineFinder_) return false;
  FindStartBytes();
  LiteralPlan plan = PlanLiterals(tree_, foldCase);
  literalKind_ = plan.kind;
  if (plan.kind != LiteralKind::None) scanner_ = std::make_unique<LiteralScanner>(std::move(plan.needles));
  byteDfa_ = ByteDfa::Build(tree_, foldCase);
  return true;
}

// One source for all plain alternatives together, then one per '&' one.
bool CompiledPattern::BuildSources(const std::vector<std::string>& firsts, std::string* error) {
  const Re2Setup setup{tree_.bytewise, re2Memory_};
  std::vector<std::string> plain, plainNonEmpty;
  bool plainNullable = false;
  for (size_t k = 0; k < tree_.alternatives.size(); ++k) {
    const Alternative& alt = tree_.alternatives[k];
    if (alt.terms.size() == 1) {
      plain.push_back(firsts[k]);
      plainNonEmpty.push_back(NonEmptyTermToRe2(alt.terms[0], foldCase_));
      plainNullable = plainNullable || IsNullable(alt.terms[0]);
      continue;
    }
    hasConjunction_ = true;
    MatchSource source;
    for (const Term& term : alt.terms) {
      auto re = MakeRe2(Union({TermToRe2(term, foldCase_)}), setup, error);
      if (!re) return false;
      if (!source.first) {
        source.first = std::move(re);
      } else {
        source.others.push_back(std::move(re));
      }
    }
    if (IsNullable(alt.terms[0])) {
      source.firstNonEmpty = MakeRe2(Union({NonEmptyTermToRe2(alt.terms[0], foldCase_)}), setup, error);
      if (!source.firstNonEmpty) return false;
    }
    sources_.push_back(std::move(source));
  }
  if (plain.empty()) return true;
  MatchSource source;
  source.first = MakeRe2(Union(plain), setup, error);
  if (!source.first) return false;
  if (plainNullable) {
    source.firstNonEmpty = MakeRe2(Union(plainNonEmpty), setup, error);
    if (!source.firstNonEmpty) return false;
  }
  sources_.insert(sources_.begin(), std::move(source));
  return true;
}

void CompiledPattern::FindStartBytes() {
  for (const Alternative& alt : tree_.alternatives) {
    const Term& first = alt.terms[0];
    if (IsNullable(first)) return;
    for (const Piece& piece : first.pieces) {
      if (IsBoundary(piece)) return;
    }
  }
  // Every match lies between MIN and MAX, so its first byte lies between
  // theirs. RE2 rounds MAX up when it cuts it short, which only widens.
  std::string min, max;
  if (!lineCandidates_->PossibleMatchRange(&min, &max, 1) || min.empty() || max.empty()) return;
  startLo_ = static_cast<unsigned char>(min[0]);
  startHi_ = static_cast<unsigned char>(max[0]);
  hasStartBytes_ = startLo_ <= startHi_;
}

bool CompiledPattern::LineHolds(std::string_view line) const {
  for (const MatchSource& source : sources_) {
    bool all = HoldsMatch(*source.first, line);
    for (size_t k = 0; all && k < source.others.size(); ++k) all = HoldsMatch(*source.others[k], line);
    if (all) return true;
  }
  return false;
}

bool CompiledPattern::LineSatisfies(std::string_view line) const {
  if (edgeChecked()) {
    size_t start = 0, end = 0;
    for (size_t from = 0; FindMatch(*lineCandidates_, line, from, &start, &end); from = start + 1) {
      if (EdgesHold(line, start, end)) return true;
    }
    return false;
  }
  return hasConjunction_ ? LineHolds(line) : HoldsMatch(*lineCandidates_, line);
}

bool CompiledPattern::LinePartSatisfies(std::string_view text, size_t from, size_t to,
                                        std::vector<bool>& seen) const {
  if (edgeChecked()) {
    size_t start = 0, end = 0;
    for (size_t at = from; FindMatchIn(*lineCandidates_, text, at, to, &start, &end); at = start + 1) {
      if (EdgesHold(text, start, end)) return true;
    }
    return false;
  }
  size_t flags = 0;
  for (const MatchSource& source : sources_) flags += 1 + source.others.size();
  if (seen.size() != flags) seen.assign(flags, false);
  size_t flag = 0;
  for (const MatchSource& source : sources_) {
    bool all = true;
    for (size_t k = 0; k <= source.others.size(); ++k, ++flag) {
      const re2::RE2& re = k == 0 ? *source.first : *source.others[k - 1];
      if (!seen[flag]) seen[flag] = HoldsMatchIn(re, text, from, to);
      all = all && seen[flag];
    }
    if (all) return true;
  }
  return false;
}

std::shared_ptr<const CompiledPattern> CompiledPattern::Build(std::string_view pattern, bool foldCase,
                                                              Encoding encoding, std::string* error) {
  std::shared_ptr<CompiledPattern> compiled(new CompiledPattern());
  if (!compiled->Init(pattern, foldCase, encoding, error)) return nullptr;
  return compiled;
}

}  // namespace gleaner::rx
