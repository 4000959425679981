#include "regex/compiled_pattern.h"

#include <re2/re2.h>

#include "regex/pattern_parser.h"
#include "regex/re2_match.h"
#include "regex/re2_syntax.h"

namespace gleaner::rx {
namespace {

std::string Union(const std::vector<std::string>& parts, bool foldCase) {
  std::string out = Re2Flags(foldCase);
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '|';
    out += "(?:" + parts[k] + ")";
  }
  return out;
}

std::unique_ptr<re2::RE2> MakeRe2(const std::string& text, bool bytewise, std::string* error) {
  re2::RE2::Options options;
  options.set_encoding(bytewise ? re2::RE2::Options::EncodingLatin1 : re2::RE2::Options::EncodingUTF8);
  options.set_longest_match(true);
  options.set_log_errors(false);
  options.set_max_mem(int64_t{64} << 20);
  auto re = std::make_unique<re2::RE2>(text, options);
  if (re->ok()) return re;
  if (error != nullptr) *error = "The pattern cannot be compiled: " + re->error();
  return nullptr;
}

}  // namespace

CompiledPattern::~CompiledPattern() = default;

bool CompiledPattern::Init(std::string_view pattern, bool foldCase, Encoding encoding, std::string* error) {
  if (!ParsePattern(pattern, encoding == Encoding::Utf8, tree_, error)) return false;
  foldCase_ = foldCase;
  const bool bytewise = tree_.bytewise;
  std::vector<std::string> plain, firsts;
  for (const Alternative& alt : tree_.alternatives) {
    firsts.push_back(TermToRe2(alt.terms[0]));
    if (alt.terms.size() == 1) {
      plain.push_back(firsts.back());
      continue;
    }
    hasConjunction_ = true;
    MatchSource source;
    for (const Term& term : alt.terms) {
      auto re = MakeRe2(Union({TermToRe2(term)}, foldCase), bytewise, error);
      if (!re) return false;
      if (!source.first) {
        source.first = std::move(re);
      } else {
        source.others.push_back(std::move(re));
      }
    }
    sources_.push_back(std::move(source));
  }
  if (!plain.empty()) {
    MatchSource source;
    source.first = MakeRe2(Union(plain, foldCase), bytewise, error);
    if (!source.first) return false;
    sources_.insert(sources_.begin(), std::move(source));
  }
  lineCandidates_ = MakeRe2(Union(firsts, foldCase), bytewise, error);
  return lineCandidates_ != nullptr;
}

bool CompiledPattern::LineHolds(std::string_view line) const {
  for (const MatchSource& source : sources_) {
    bool all = HoldsMatch(*source.first, line);
    for (size_t k = 0; all && k < source.others.size(); ++k) all = HoldsMatch(*source.others[k], line);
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
