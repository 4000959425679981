// Row texts carry file paths as bytes: whatever a name holds comes back
// unchanged from the list's texts.
#include <gtest/gtest.h>

#include <string>

#include "ui/RowTexts.h"

namespace gleaner::testing {
namespace {

TEST(RowTexts, EveryPathSurvivesTheTripThroughText) {
  const std::string paths[] = {
      "/d/plain.txt",
      "/d/caf\xC3\xA9.txt",          // valid UTF-8
      "/d/caf\xE9.txt",              // a Latin-1 byte, not UTF-8
      "\xEF\xBB\xBF" "bom.txt",      // a name that begins with a byte-order mark
      "/d/\xEF\xBB\xBF\xFF.txt",     // a mark after the start, then a bad byte
      std::string("/d/nul\0x", 8),
  };
  for (const std::string& path : paths) {
    EXPECT_EQ(TextToPath(PathToText(path)), path) << path;
  }
}

}  // namespace
}  // namespace gleaner::testing
