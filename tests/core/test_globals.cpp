// What the main window's globals promise: their values at creation, a
// private temporary folder, the date/time rule and the date/time printing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/globals/globals.h"
#include "fixture.h"

namespace fs = std::filesystem;
using namespace gleaner;

namespace {

// Removes the private folder even when a test fails halfway.
struct InitialisedGlobals {
  MainGlobals globals;
  // Members are initialised in the order they are declared, so globals must stay above this line:
  // the call fills it in.
  bool made = InitMainGlobals(globals);
  ~InitialisedGlobals() {
    // A test may have removed the folder itself, which leaves TempPath empty, and then there is
    // nothing to do.
    if (!globals.TempPath.empty()) RemovePrivateTempPath(globals);
  }
};

TEST(MainGlobals, CreationSetsEveryValue) {
  InitialisedGlobals init;
  MainGlobals& g = init.globals;
  // Start from leftovers to see that creation really sets each value.
  g.SortDirection = -1;
  g.ZipFiles = {"a.zip"};
  g.TempFolders = {"x"};
  g.DateTimeFormat = "stale";
  // The first folder has to go before the second creation; a new TempPath would replace the only
  // record of where it is, and it would stay on disk.
  RemovePrivateTempPath(g);
  ASSERT_TRUE(InitMainGlobals(g));

  EXPECT_EQ(g.SortDirection, 1);
  EXPECT_TRUE(g.ZipFiles.empty());
  EXPECT_TRUE(g.TempFolders.empty());
  EXPECT_EQ(g.DateTimeFormat, "");
}

TEST(MainGlobals, BinaryCharsAreTheControlCodesPlainTextNeverHolds) {
  InitialisedGlobals init;
  const std::string& chars = init.globals.BinaryChars;
  std::string expected;
  // The codes 0 to 31 without tab (9), line feed (10), form feed (12) and carriage return (13),
  // which leaves 32 - 4 = 28. Vertical tab (11) does count as binary. Since the first code is 0,
  // the string is built character by character and compared with its length, not as a C string.
  for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                   26, 27, 28, 29, 30, 31}) {
    expected.push_back(static_cast<char>(code));
  }
  EXPECT_EQ(chars.size(), 28u);
  EXPECT_EQ(chars, expected);
  for (char allowed : {'\t', '\n', '\f', '\r'}) {
    EXPECT_EQ(chars.find(allowed), std::string::npos) << int(allowed);
  }
}

TEST(MainGlobals, TempPathIsAPrivateFolderOfItsOwn) {
  InitialisedGlobals first;
  InitialisedGlobals second;
  ASSERT_TRUE(first.made);
  ASSERT_TRUE(second.made);
  const std::string& path = first.globals.TempPath;

  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), '/');
  EXPECT_NE(path, second.globals.TempPath);
  // The path ends in a slash, so the first parent_path only takes that off; the second one reaches
  // the folder above.
  EXPECT_EQ(fs::path(path).parent_path().parent_path(), fs::temp_directory_path());
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask takes in the set-user, set-group and sticky bits as well, so the mode must be 0700
  // exactly, with none of them set.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
}

TEST(MainGlobals, ClosingRemovesThePrivateFolderWithWhatItHolds) {
  InitialisedGlobals init;
  ASSERT_TRUE(init.made);
  const std::string path = init.globals.TempPath;
  // A nested folder with a file in it shows that removal goes all the way down. TempPath ends in a
  // slash, so names can be appended directly.
  fs::create_directories(path + "left,over/sub");
  std::ofstream(path + "left,over/sub/member.txt") << "x";

  EXPECT_TRUE(RemovePrivateTempPath(init.globals));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(init.globals.TempPath, "");
  EXPECT_TRUE(RemovePrivateTempPath(init.globals));  // a second close is harmless
}

struct RuleCase {
  std::string shortDate, time;
  std::string format;
};

// The result has slashes and colons whatever the locale pattern uses, as "d.M.yyyy" giving
// "dd/mm/yy" shows; FormatDateTime puts in the locale's own separators when it prints. A pattern
// without day, month or year, such as "gg" or an empty one, falls back to day first.
TEST(DateTimeRule, FirstLetterOfShortDateChoosesTheOrder) {
  const std::vector<RuleCase> cases = {
      {"M/d/yyyy", "h:mm:ss tt", "mm/dd/yy  h:mmam/pm"},
      {"MM/dd/yy", "HH:mm:ss", "mm/dd/yy  h:mm"},
      {"d.M.yyyy", "HH:mm:ss", "dd/mm/yy  h:mm"},
      {"dd/MM/yyyy", "H:mm", "dd/mm/yy  h:mm"},
      {"yyyy-MM-dd", "h:mm:ss tt", "yy/mm/dd  h:mmam/pm"},
      {"yy.MM.dd", "hh:mm tt", "yy/mm/dd  h:mmam/pm"},
      {"m/d/yy", "tt h:mm", "mm/dd/yy  h:mm"},  // only a leading 'h' means 12 hours
      // Other first letters: the order of day, month and year in the format.
      {"gg yyyy/M/d", "HH:mm", "yy/mm/dd  h:mm"},
      {"'Day' M/d/yyyy", "HH:mm", "mm/dd/yy  h:mm"},  // quoted text is no field
      {"gg", "h:mm", "dd/mm/yy  h:mmam/pm"},
      {"", "", "dd/mm/yy  h:mm"},
  };
  for (const RuleCase& c : cases) {
    MainGlobals g;
    ApplyDateTimeRule(g, DateTimeLocale{c.shortDate, c.time});
    EXPECT_EQ(g.DateTimeFormat, c.format) << "'" << c.shortDate << "' '" << c.time << "'";
  }
}

TEST(DateTimeRule, RepeatedActivationGivesTheSameFormat) {
  for (const std::string shortDate : {"M/d/yyyy", "d.M.yyyy", "yyyy-MM-dd", "gg yyyy/M/d"}) {
    MainGlobals g;
    const DateTimeLocale locale{shortDate, "h:mm:ss tt"};
    ApplyDateTimeRule(g, locale);
    const std::string once = g.DateTimeFormat;
    // The rule runs on globals that already hold its result, six times in all, so a version that
    // added to the old format, such as a second "am/pm", would fail here.
    for (int i = 0; i < 5; ++i) ApplyDateTimeRule(g, locale);
    EXPECT_EQ(g.DateTimeFormat, once) << shortDate;
  }
}

struct FormatCase {
  std::string format;
  int hour, minute;
  std::string dateSeparator, timeSeparator;
  std::string text;
};

// "mm" means the month in the date and the minutes after an hour. With am/pm the hour runs from 12
// through 1 to 11, so 0:07 prints as 12:07am and 12:00 as 12:00pm; without it the hour stays on
// the 24-hour clock, and 0:07 prints as 0:07. A "/" or ":" in the format gives way to the locale's
// separator, while a dash is printed as written.
TEST(FormatDateTime, PrintsTheRuleFormatsWithTheLocaleSeparators) {
  // All on 3 April 1999.
  const std::vector<FormatCase> cases = {
      {"mm/dd/yy  h:mmam/pm", 14, 5, "/", ":", "04/03/99  2:05pm"},
      {"mm/dd/yy  h:mmam/pm", 9, 30, "/", ":", "04/03/99  9:30am"},
      {"mm/dd/yy  h:mmam/pm", 12, 0, "/", ":", "04/03/99  12:00pm"},
      {"mm/dd/yy  h:mmam/pm", 0, 7, "/", ":", "04/03/99  12:07am"},
      {"dd/mm/yy  h:mm", 14, 5, ".", ":", "03.04.99  14:05"},
      {"dd/mm/yy  h:mm", 0, 7, ".", ":", "03.04.99  0:07"},
      {"yy/mm/dd  h:mm", 9, 7, "-", ".", "99-04-03  9.07"},
      {"yy/mm/dd  h:mmam/pm", 23, 59, "/", ":", "99/04/03  11:59pm"},
      {"h:mmAM/PM", 14, 5, "/", ":", "2:05PM"},
      {"h mm", 14, 5, "/", ":", "14 05"},  // minutes after h, whatever lies between
      {"yyyy-mm-dd hh:nn", 9, 5, "/", ":", "1999-04-03 09:05"},
      {"d/m 'at' h:mm", 9, 5, "/", ":", "3/4 at 9:05"},
  };
  for (const FormatCase& c : cases) {
    // The two patterns stay empty because the format is passed in directly; only the separators
    // matter here.
    const DateTimeLocale locale{"", "", c.dateSeparator, c.timeSeparator};
    EXPECT_EQ(FormatDateTime(c.format, fixture::LocalTime(1999, 4, 3, c.hour, c.minute), locale), c.text)
        << c.format << " at " << c.hour << ":" << c.minute;
  }
}

// Joins the two halves: the format that the rule makes from a locale goes unchanged into the
// printing, and the output equals the first row of the table above.
TEST(FormatDateTime, RuleFormatRoundTrip) {
  MainGlobals g;
  ApplyDateTimeRule(g, DateTimeLocale{"M/d/yyyy", "h:mm:ss tt"});
  const DateTimeLocale locale{"M/d/yyyy", "h:mm:ss tt", "/", ":"};
  EXPECT_EQ(FormatDateTime(g.DateTimeFormat, fixture::LocalTime(1999, 4, 3, 14, 5), locale),
            "04/03/99  2:05pm");
}

}  // namespace
