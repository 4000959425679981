#include "regex/byte_range_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace gleaner::rx {
namespace {

struct RangeCase {
  std::string text;
  size_t from;
  unsigned char lo, hi;
  size_t expected;
};

// Hits on both sides of the 16-byte steps, in the tail, at the byte
// values where a shifted compare would wrap, and none at all.
TEST(FindByteInRange, FindsTheFirstByteInRange) {
  const std::string pad(40, 'a');
  const size_t none = std::string_view::npos;
  const RangeCase cases[] = {
      {"5" + pad, 0, '0', '9', 0},
      {pad.substr(0, 15) + "7" + pad, 0, '0', '9', 15},
      {pad.substr(0, 16) + "7" + pad, 0, '0', '9', 16},
      {pad + "x9", 0, '0', '9', 41},
      {"1" + pad + "2", 1, '0', '9', 41},
      {pad + "/:", 0, '0', '9', none},
      {pad, 0, 'a', 'a', 0},
      {pad + "\xff", 3, 0xff, 0xff, 40},
      {pad + std::string(1, '\0'), 0, 0x00, 0x01, 40},
      {pad + "\x80", 0, 0x80, 0xbf, 40},
      {pad + "\x7f\xc0", 0, 0x80, 0xbf, none},
      {pad, 41, 'a', 'z', none},
      {"", 0, 0x00, 0xff, none},
  };
  for (const RangeCase& c : cases) {
    EXPECT_EQ(FindByteInRange(c.text, c.from, c.lo, c.hi), c.expected)
        << "size " << c.text.size() << " from " << c.from << " range " << int{c.lo} << "-" << int{c.hi};
  }
}

}  // namespace
}  // namespace gleaner::rx
