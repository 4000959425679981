// The index's query from a pattern: which trigrams every matching file
// must hold, and which patterns narrow nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/index/trigram_plan.h"

using namespace gleaner;

namespace {

std::string Shown(const TrigramQuery& q) {
  if (q.op == TrigramQuery::Op::Trigram) {
    return {static_cast<char>(q.trigram >> 16), static_cast<char>((q.trigram >> 8) & 0xFF),
            static_cast<char>(q.trigram & 0xFF)};
  }
  std::string out = q.op == TrigramQuery::Op::And ? "and(" : "or(";
  for (size_t i = 0; i < q.operands.size(); ++i) out += (i ? "," : "") + Shown(q.operands[i]);
  return out + ")";
}

struct PlanCase {
  std::string pattern;
  std::string plan;  // empty: narrows nothing
};

TEST(PlanTrigrams, PlansEveryConstructOfTheDialect) {
  const std::vector<PlanCase> cases = {
      {"abcd", "and(abc,bcd)"},
      {"ABC", "abc"},  // folded: the plan serves a case-sensitive search too
      {"ab", ""},
      {"abc|de", ""},  // one alternative that narrows nothing: every file
      {"abc|xyz", "or(abc,xyz)"},
      {"abc&xyz", "and(abc,xyz)"},
      {"abc|wx&yz", ""},
      {"colou-r", "or(and(col,olo,lou,our),and(col,olo,lor))"},
      {"a.bcd", "bcd"},
      {"ab[^x]cd", ""},
      {"[Hh]ello", "and(hel,ell,llo)"},
      {"gr[ae]y", "or(and(gra,ray),and(gre,rey))"},
      {"x[a-z]yz", ""},  // a big set ends the run
      {"abc+d", "abc"},
      {"ab+cd", "bcd"},
      {"x*abc", "abc"},
      {R"(\<word\>)", "and(wor,ord)"},
      {"^abc$", "abc"},
      {R"(abc\r\n)", "abc"},
      {R"(a\.bc)", "and(a.b,.bc)"},
      {"xÄbcd", "bcd"},  // beyond ASCII: its folds differ in bytes
      {"caf\xc3\xa9", "caf"},
      {"[", ""},  // does not parse: the search reports it
  };
  for (const PlanCase& c : cases) {
    const std::optional<TrigramQuery> plan = PlanTrigrams(c.pattern, true);
    EXPECT_EQ(plan ? Shown(*plan) : "", c.plan) << c.pattern;
  }
}

TEST(PlanTrigrams, ManyOptionalCharactersStayBounded) {
  // Every character optional: some match is empty of trigrams.
  EXPECT_FALSE(PlanTrigrams("a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-", true).has_value());
  std::string many;
  for (int i = 0; i < 40; ++i) many += "[ab]";
  const std::optional<TrigramQuery> wide = PlanTrigrams(many, true);
  ASSERT_TRUE(wide.has_value());
  EXPECT_LE(QueryTrigrams(*wide).size(), 8u);  // aaa aab ... bbb
}

}  // namespace
