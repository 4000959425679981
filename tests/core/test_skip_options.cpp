// The stored options of what a search leaves out: off when nothing is
// stored, read back as written, numbers held to their range and damaged
// values told; the dates they hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/skip_options.h"

using namespace gleaner;

namespace {

// Builds the key in memory from the pairs the writer gives, so a test can read back what would be
// stored.
RegKey KeyOf(const SkipOptions& options) {
  RegKey key;
  for (auto& [name, value] : SkipOptionsValues(options)) key.Set(name, std::move(value));
  return key;
}

TEST(SkipOptions, NothingStoredLeavesNothingOut) {
  std::vector<std::string> errors;
  // A missing key and an empty one share the error list, so the check at the end covers both
  // reads.
  EXPECT_EQ(ReadSkipOptions(nullptr, errors), SkipOptions{});
  const RegKey empty;
  EXPECT_EQ(ReadSkipOptions(&empty, errors), SkipOptions{});
  EXPECT_TRUE(errors.empty());
}

TEST(SkipOptions, WhatIsWrittenReadsBackUnderItsOwnNames) {
  // The two sizes differ, as do the two dates, so reading one in place of the other fails the
  // comparison.
  const SkipOptions options{true, true, true, "node_modules/;build/", 3, 1024, "2024-01-01", "2024-12-31"};
  const RegKey key = KeyOf(options);
  std::vector<std::string> errors;
  EXPECT_EQ(ReadSkipOptions(&key, errors), options);
  EXPECT_TRUE(errors.empty());
  // The names are spelled out because a name changed in both writer and reader would still pass
  // the round trip, yet lose values stored earlier.
  for (const char* name : {"SkipGitIgnored", "SkipDotIgnore", "SkipHidden", "ExcludeFolders", "MinSizeKB",
                           "MaxSizeKB", "ModifiedAfter", "ModifiedBefore"}) {
    EXPECT_NE(key.Find(name), nullptr) << name;
  }
}

TEST(SkipOptions, DamagedValuesAreToldAndLeaveNothingOut) {
  // Each case stores one bad value alone: 2147483647 is cut to kMaxSizeKB and 7 counts as true,
  // while -5, a wrong type or an impossible date reads as the default.
  const struct {
    const char* name;
    RegValue value;
    SkipOptions read;
  } cases[] = {
      {"MaxSizeKB", RegValue::Integer(-5), SkipOptions{}},
      {"MinSizeKB", RegValue::Integer(2147483647), SkipOptions{false, false, false, "", kMaxSizeKB, 0, "", ""}},
      {"SkipHidden", RegValue::Integer(7), SkipOptions{false, false, true, "", 0, 0, "", ""}},
      {"SkipGitIgnored", RegValue::String("yes"), SkipOptions{}},
      {"ModifiedAfter", RegValue::String("2023-02-29"), SkipOptions{}},
      {"ModifiedBefore", RegValue::String("yesterday"), SkipOptions{}},
      {"ExcludeFolders", RegValue::Integer(1), SkipOptions{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RegKey key;
    key.Set(c.name, c.value);
    std::vector<std::string> errors;
    EXPECT_EQ(ReadSkipOptions(&key, errors), c.read);
    // Stops this test on a wrong count, since errors[0] below needs an element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.name), std::string::npos) << errors[0];
  }
}

TEST(SkipOptions, DatesAreRealCalendarDaysWrittenYearMonthDay) {
  // 2000 divides by 400 and is a leap year; 1900 divides only by 100 and is not.
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"2024-02-29", true}, {"2023-02-29", false}, {"2000-02-29", true}, {"1900-02-29", false},
      {"2024-12-31", true}, {"2024-13-01", false}, {"2024-04-31", false}, {"2024-1-01", false},
      {"24-01-01", false},  {"2024/01/01", false}, {"", false},           {"2024-01-01 ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLocalDate(c.text).has_value(), c.valid) << c.text;
  // A day later is the next local midnight, across a month's end.
  std::tm next{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 2024-03-01.
  next.tm_year = 2024 - 1900;
  next.tm_mon = 2;
  next.tm_mday = 1;
  // -1 lets mktime work out summer time; 0 would claim standard time and could be an hour off.
  next.tm_isdst = -1;
  EXPECT_EQ(ParseLocalDate("2024-02-29", 1), std::mktime(&next));
}

}  // namespace
