#include "core/index/trigram_plan.h"

#include <algorithm>
#include <string>

#include "core/index/trigram.h"
#include "regex/pattern_parser.h"

namespace gleaner {
namespace {

using rx::AtomKind;
using rx::Piece;
using rx::Repeat;

TrigramQuery Node(TrigramQuery::Op op, std::vector<TrigramQuery> operands) {
  if (operands.size() == 1) return std::move(operands.front());
  TrigramQuery node;
  node.op = op;
  node.operands = std::move(operands);
  return node;
}

// The folded byte a pattern character always matches, or -1 when the
// character cannot be part of a run: beyond ASCII its folds differ in
// bytes, and control characters are read differently by the two searches.
int RunByte(char32_t ch) {
  if (ch >= 0x80 || (ch < 0x20 && ch != '\t') || ch == 0x7F) return -1;
  return FoldByte(static_cast<uint8_t>(ch));
}

// The folded bytes an atom may take, or empty when it is not small enough
// (or not plain enough) to keep a run going.
std::string Choices(const rx::Atom& atom) {
  std::string out;
  if (atom.kind == AtomKind::Literal) {
    const int b = RunByte(atom.ch);
    if (b >= 0) out += static_cast<char>(b);
    return out;
  }
  if (atom.kind != AtomKind::Set || atom.negated) return out;
  size_t width = 0;
  for (const rx::CharRange& r : atom.ranges) {
    width += static_cast<size_t>(r.hi - r.lo) + 1;
    if (width > 2 * kMaxSetChars) return {};
  }
  for (const rx::CharRange& r : atom.ranges) {
    for (char32_t c = r.lo; c <= r.hi; ++c) {
      const int b = RunByte(c);
      if (b < 0) return {};
      if (out.find(static_cast<char>(b)) == std::string::npos) out += static_cast<char>(b);
    }
  }
  if (out.size() > kMaxSetChars) return {};
  return out;
}

class TermPlanner {
 public:
  std::vector<TrigramQuery> conjuncts;

  void Piece(const rx::Piece& piece) {
    if (piece.atom.kind == AtomKind::WordBoundary) return;
    if (piece.repeat == Repeat::ZeroOrMore) return Break();
    const std::string choices = Choices(piece.atom);
    if (choices.empty()) return Break();
    std::vector<std::string> options;
    for (char c : choices) options.emplace_back(1, c);
    if (piece.repeat == Repeat::ZeroOrOne) options.emplace_back();
    Append(options);
    if (piece.repeat == Repeat::OneOrMore) {
      // The character may repeat: what follows comes after its last copy.
      Emit();
      texts_.clear();
      for (char c : choices) texts_.emplace_back(1, c);
    }
  }

  void Break() {
    Emit();
    texts_.assign(1, std::string());
  }

 private:
  void Append(const std::vector<std::string>& options) {
    if (texts_.size() * options.size() > kMaxRunTexts) {
      Emit();
      std::vector<std::string> tails;
      for (const std::string& t : texts_) {
        std::string tail = t.size() > 2 ? t.substr(t.size() - 2) : t;
        if (std::find(tails.begin(), tails.end(), tail) == tails.end()) tails.push_back(std::move(tail));
      }
      texts_ = std::move(tails);
      if (texts_.size() * options.size() > kMaxRunTexts) texts_.assign(1, std::string());
    }
    std::vector<std::string> grown;
    for (const std::string& t : texts_) {
      for (const std::string& o : options) {
        std::string text = t + o;
        if (std::find(grown.begin(), grown.end(), text) == grown.end()) grown.push_back(std::move(text));
      }
    }
    texts_ = std::move(grown);
  }

  // The run so far as a constraint: any of its texts, each the AND of its
  // trigrams; nothing when one of them is shorter than a trigram.
  void Emit() {
    std::vector<TrigramQuery> anyOf;
    for (const std::string& t : texts_) {
      if (t.size() < 3) return;
      std::vector<TrigramQuery> all;
      for (size_t i = 0; i + 3 <= t.size(); ++i) {
        TrigramQuery q;
        q.op = TrigramQuery::Op::Trigram;
        q.trigram = PackTrigram(static_cast<uint8_t>(t[i]), static_cast<uint8_t>(t[i + 1]), static_cast<uint8_t>(t[i + 2]));
        all.push_back(q);
      }
      anyOf.push_back(Node(TrigramQuery::Op::And, std::move(all)));
    }
    if (!anyOf.empty()) conjuncts.push_back(Node(TrigramQuery::Op::Or, std::move(anyOf)));
  }

  std::vector<std::string> texts_{std::string()};
};

void Collect(const TrigramQuery& q, std::vector<uint32_t>& out) {
  if (q.op == TrigramQuery::Op::Trigram) {
    out.push_back(q.trigram);
    return;
  }
  for (const TrigramQuery& o : q.operands) Collect(o, out);
}

}  // namespace

std::optional<TrigramQuery> PlanTrigrams(std::string_view pattern, bool utf8) {
  rx::PatternTree tree;
  if (!rx::ParsePattern(pattern, utf8, tree, nullptr)) return std::nullopt;
  std::vector<TrigramQuery> alternatives;
  for (const rx::Alternative& alt : tree.alternatives) {
    std::vector<TrigramQuery> all;
    for (const rx::Term& term : alt.terms) {
      TermPlanner planner;
      for (const rx::Piece& piece : term.pieces) planner.Piece(piece);
      planner.Break();
      for (TrigramQuery& q : planner.conjuncts) all.push_back(std::move(q));
    }
    // One alternative any file may match makes the whole plan narrow nothing.
    if (all.empty()) return std::nullopt;
    alternatives.push_back(Node(TrigramQuery::Op::And, std::move(all)));
  }
  if (alternatives.empty()) return std::nullopt;
  return Node(TrigramQuery::Op::Or, std::move(alternatives));
}

std::vector<uint32_t> QueryTrigrams(const TrigramQuery& query) {
  std::vector<uint32_t> out;
  Collect(query, out);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace gleaner
