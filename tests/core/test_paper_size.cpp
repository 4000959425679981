// The paper a report is laid out for: the printer's own when it names one,
// else from the locale's name: Letter in the countries that use it, A4
// elsewhere and when no country is named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/globals/paper_size.h"

using namespace gleaner;

namespace {

// es_MX and es_ES share a language but differ in paper, so the country part has to decide,
// whatever follows it: .UTF-8, .utf8, @euro or nothing.
TEST(PaperSize, LetterWhereTheLocalesCountryUsesItA4Elsewhere) {
  struct Case {
    std::string name;
    Paper paper;
  };
  const std::vector<Case> cases = {
      {"en_US.UTF-8", Paper::Letter}, {"es_MX", Paper::Letter},     {"fr_CA.UTF-8", Paper::Letter},
      {"en_PH", Paper::Letter},       {"es_CL.utf8", Paper::Letter}, {"en_GB.UTF-8", Paper::A4},
      {"de_DE@euro", Paper::A4},      {"ja_JP.eucJP", Paper::A4},    {"es_ES", Paper::A4},
      {"en_AU", Paper::A4},           {"C", Paper::A4},              {"C.UTF-8", Paper::A4},
      {"POSIX", Paper::A4},           {"", Paper::A4},               {"en", Paper::A4},
      {"xx_QQ", Paper::A4},  // no such country: the paper of most of the world
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PaperOfLocaleName(c.name), c.paper);
  }
}

// The same four locales run with and without the printer's paper, so only the flag can account for
// a different result.
TEST(PaperSize, APrintersOwnPaperWinsOverEveryLocale) {
  struct Case {
    bool printerNamesPaper;
    std::string locale;
    Paper paper;
  };
  const std::vector<Case> cases = {
      {true, "en_US.UTF-8", Paper::PrintersOwn}, {true, "de_DE.UTF-8", Paper::PrintersOwn},
      {true, "C", Paper::PrintersOwn},           {true, "", Paper::PrintersOwn},
      {false, "en_US.UTF-8", Paper::Letter},     {false, "de_DE.UTF-8", Paper::A4},
      {false, "C", Paper::A4},                   {false, "", Paper::A4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + (c.printerNamesPaper ? ", a printer's paper" : ", no printer"));
    EXPECT_EQ(PaperFor(c.printerNamesPaper, c.locale), c.paper);
  }
}

TEST(PaperSize, TheCLibrarysOrderOfVariablesDecides) {
  // A null pointer stands for a variable that is not set at all, which an empty string could not
  // express.
  struct Case {
    const char* all;
    const char* paper;
    const char* lang;
    Paper expected;
  };
  // Each row adds a stronger variable that contradicts the weaker one: LC_PAPER de_DE over LANG
  // en_US gives A4, then LC_ALL en_US over LC_PAPER de_DE gives Letter.
  const std::vector<Case> cases = {
      {nullptr, nullptr, nullptr, Paper::A4},
      {nullptr, nullptr, "en_US.UTF-8", Paper::Letter},
      {nullptr, "de_DE.UTF-8", "en_US.UTF-8", Paper::A4},
      {"en_US.UTF-8", "de_DE.UTF-8", nullptr, Paper::Letter},
  };
  const auto set = [](const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      // The 1 overwrites; with 0 a value from the environment or the previous case would stay.
      setenv(name, value, 1);
    }
  };
  // Values are copied into strings because getenv's pointer may not survive the setenv and
  // unsetenv calls below.
  std::vector<std::pair<const char*, std::string>> saved;
  for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
  }
  for (const Case& c : cases) {
    set("LC_ALL", c.all);
    set("LC_PAPER", c.paper);
    set("LANG", c.lang);
    // EXPECT, not ASSERT: a failed case must still reach the restoring lines after the loop.
    EXPECT_EQ(PaperNow(), c.expected);
    EXPECT_EQ(PaperNow(true), Paper::PrintersOwn);
  }
  // Unsetting all three first leaves those that were absent at the start, and so not saved, absent
  // again.
  for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) unsetenv(name);
  for (const auto& [name, value] : saved) setenv(name, value.c_str(), 1);
}

}  // namespace
