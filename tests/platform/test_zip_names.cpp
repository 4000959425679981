// What a member's stored name becomes on disk, and how the byte budget of
// one extraction is drawn.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/zip/extract_budget.h"
#include "platform/zip/member_name.h"

namespace gleaner {
namespace {

// Runs two independent pieces of the extraction code against tables of expected results, without
// touching an archive or the disk. SafeMemberFileName turns a stored name into one file name, or
// into nullopt when nothing usable is left. ExtractBudget is built from three sizes, then asked
// through Remaining and drawn on through Take.
struct NameCase {
  const char* stored;
  std::optional<std::string> onDisk;
};

// Both slash kinds separate components. A last component that is empty, "." or ".." gives no name,
// while "..." is an ordinary one.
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

constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(ZipExtractBudget, IsTheSmallerOfCapAndFreeSpaceLessReserve) {
  // With 1000 MiB free, 1000 - 64 = 936. On the 100 MiB disk 5% is 5 MiB, so 50 - 5 = 45. With 10
  // MiB free the subtraction must stop at 0 and not wrap.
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

TEST(ZipExtractBudget, RefusesAChunkThatDoesNotFitAndKeepsTheRest) {
  // Free space and disk size are at their maximum, so the cap of 100 decides.
  ExtractBudget budget(100, UINT64_MAX, UINT64_MAX);
  EXPECT_TRUE(budget.Take(60));
  // 41 exceeds the 40 left; the refusal must draw nothing, so that the exact 40 still fits
  // afterwards.
  EXPECT_FALSE(budget.Take(41));
  EXPECT_EQ(budget.Remaining(), 40u);
  EXPECT_TRUE(budget.Take(40));
  EXPECT_FALSE(budget.Take(1));
}

}  // namespace
}  // namespace gleaner
