// What a member's stored name becomes on disk, and how the byte budget of
// one extraction is drawn.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/extract/extract_budget.h"
#include "platform/extract/member_name.h"

namespace gleaner {
namespace {

struct NameCase {
  const char* stored;
  std::optional<std::string> onDisk;
};

TEST(ZipMemberName, IsCutToItsLastComponentAndNeverClimbs) {
  const NameCase cases[] = {
      {"plain.txt", "plain.txt"},
      {"a/b/c.txt", "c.txt"},
      {"docs\\notes\\todo.txt", "todo.txt"},
      {"mixed/slash\\kinds.txt", "kinds.txt"},
      {"../../etc/passwd", "passwd"},
      {"..\\..\\x", "x"},
      {"/abs/olute.txt", "olute.txt"},
      {"C:\\Windows\\win.ini", "win.ini"},
      {".hidden", ".hidden"},
      {"...", "..."},
      {"", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"a/..", std::nullopt},
      {"a\\.", std::nullopt},
      {"folder/", std::nullopt},
      {"folder\\", std::nullopt},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(SafeMemberFileName(c.stored), c.onDisk) << "stored name \"" << c.stored << "\"";
  }
}

TEST(ZipMemberName, ACollidingNameIsNumberedBeforeItsExtensionAndStillFits) {
  struct Case {
    const char* name;
    unsigned n;
    size_t maxBytes;
    const char* numbered;
  } const cases[] = {
      {"x.txt", 2, 255, "x (2).txt"},
      {"a.tar.gz", 3, 255, "a.tar (3).gz"},  // the last extension only
      {"README", 2, 255, "README (2)"},
      {".profile", 2, 255, ".profile (2)"},  // a leading dot is no extension
      {"x (2).txt", 2, 255, "x (2) (2).txt"},
      {"abcdef.txt", 2, 12, "abcd (2).txt"},  // the stem gives way
      {"ab\xC3\xA9" "cd.txt", 2, 12, "ab\xC3\xA9 (2).txt"},
      {"ab\xC3\xA9" "cd.txt", 2, 11, "ab (2).txt"},  // never half a character
      {"x.verylongextension", 2, 12, "x.verylo (2)"},  // no room for the extension
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberedMemberName(c.name, c.n, c.maxBytes), c.numbered) << c.name;
    EXPECT_LE(NumberedMemberName(c.name, c.n, c.maxBytes).size(), c.maxBytes) << c.name;
  }
  EXPECT_EQ(NameKey("X.TXT"), NameKey("x.txt"));
  EXPECT_NE(NameKey("\xC3\x89.txt"), NameKey("\xC3\xA9.txt"));  // bytes beyond ASCII stay
}

// Thousands of members flattened onto one name each get a number of their
// own, and handing them out costs about one look at the folder each, not
// one per number handed out before (99,000 such members took minutes).
TEST(ZipMemberName, ManyMembersOfOneNameAreNumberedInOneTryEach) {
  struct Case {
    const char* what;
    std::vector<std::string> reserved;  // names real members hold
    std::vector<std::string> held;      // names the folder already has
    std::vector<std::string> stored;    // flattened names in archive order
    std::vector<std::string> given;     // the first names handed out
  };
  std::vector<std::string> many(3000, "x.txt");
  many.insert(many.begin() + 1, "X.TXT");
  const Case cases[] = {
      {"one name, letter case aside", {}, {}, many, {"x.txt", "X (2).TXT", "x (3).txt", "x (4).txt"}},
      {"a real member's name is never taken", {"x (3).txt"}, {}, many, {"x.txt", "X (2).TXT", "x (4).txt"}},
      {"nor what the folder holds", {}, {"X (2).TXT"}, many, {"x.txt", "X (3).TXT", "x (4).txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemberNames names;
    for (const std::string& name : c.reserved) names.Reserve(name);
    std::set<std::string> folder(c.held.begin(), c.held.end());
    size_t looks = 0;
    const auto held = [&](const std::string& name) {
      ++looks;
      return folder.count(name) != 0;
    };
    std::vector<std::string> given;
    std::set<std::string> keys;
    std::string why;
    for (const std::string& name : c.stored) {
      given.push_back(names.Take(name, held, &why));
      folder.insert(given.back());  // written, as the extractor does
      EXPECT_TRUE(keys.insert(NameKey(given.back())).second) << given.back();
    }
    EXPECT_EQ(std::vector<std::string>(given.begin(), given.begin() + static_cast<long>(c.given.size())), c.given);
    EXPECT_LE(looks, 2 * c.stored.size());
  }
}

constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(ZipExtractBudget, IsTheSmallerOfCapAndFreeSpaceLessReserve) {
  struct Case {
    uint64_t cap, freeBytes, fileSystem, expected;
  } const cases[] = {
      {10 * kMiB, 100000 * kMiB, 200000 * kMiB, 10 * kMiB},  // cap binds
      {UINT64_MAX, 1000 * kMiB, 200000 * kMiB, 936 * kMiB},  // 64 MiB reserve
      {UINT64_MAX, 50 * kMiB, 100 * kMiB, 45 * kMiB},        // 5% of a small disk
      {UINT64_MAX, 10 * kMiB, 200000 * kMiB, 0},             // inside the reserve
      {UINT64_MAX, 0, 0, 0},                                 // unknown space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractBudget(c.cap, c.freeBytes, c.fileSystem).Remaining(), c.expected)
        << "cap " << c.cap << " free " << c.freeBytes << " size " << c.fileSystem;
  }
}

TEST(ZipExtractBudget, ShrinksWhenTheDiskFillsButNeverGrows) {
  ExtractBudget budget(500 * kMiB, 1000 * kMiB, 200000 * kMiB);
  ASSERT_TRUE(budget.Take(100 * kMiB));
  budget.Limit(900 * kMiB, 200000 * kMiB);  // only our own writes: no change
  EXPECT_EQ(budget.Remaining(), 400 * kMiB);
  budget.Limit(264 * kMiB, 200000 * kMiB);  // someone else wrote 636 MiB
  EXPECT_EQ(budget.Remaining(), 200 * kMiB);
  budget.Limit(100000 * kMiB, 200000 * kMiB);  // space freed elsewhere
  EXPECT_EQ(budget.Remaining(), 200 * kMiB);
  budget.Limit(0, 0);  // unknown: none left
  EXPECT_EQ(budget.Remaining(), 0u);
}

TEST(ZipExtractBudget, RefusesAChunkThatDoesNotFitAndKeepsTheRest) {
  ExtractBudget budget(100, UINT64_MAX, UINT64_MAX);
  EXPECT_TRUE(budget.Take(60));
  EXPECT_FALSE(budget.Take(41));
  EXPECT_EQ(budget.Remaining(), 40u);
  EXPECT_TRUE(budget.Take(40));
  EXPECT_FALSE(budget.Take(1));
}

}  // namespace
}  // namespace gleaner
