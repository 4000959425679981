#include "regex/byte_rarity.h"

#include <cmath>
#include <cstring>

namespace gleaner::rx {
namespace {

// Printable ASCII and the common control bytes, most common first, as they
// come in C sources and English text.
constexpr char kByFrequency[] =
    " e_t\tr\n0isandco,lpufxm;)(vEh*b-g=T>RAw1ICS2kNLDMP3FO{}y./8q4GB&\"X6U5[]HWV9+7:Kz"
    "Y|<!%#\\Qj\rZ@'?~J^`$";

int Rank(unsigned char b) {
  if (b == 0) return 2;
  const void* at = std::memchr(kByFrequency, b, sizeof kByFrequency - 1);
  if (at != nullptr) return 200 - static_cast<int>(static_cast<const char*>(at) - kByFrequency);
  return b >= 0x80 ? 60 : 1;  // bytes of other scripts; other control bytes
}

}  // namespace

int ByteCommonness(unsigned char b, bool fold) {
  if (fold && IsAsciiLetter(b)) {
    const int lower = Rank(b | 0x20), upper = Rank(b & ~0x20);
    return lower > upper ? lower : upper;
  }
  return Rank(b);
}

// The table's order read as a falling curve: the commonest byte is about
// one in six of a source file, each step down the list about 8% rarer.
double ByteShare(unsigned char b, bool fold) {
  const int below = 200 - ByteCommonness(b, fold);
  return 0.16 * std::pow(0.92, below);
}

}  // namespace gleaner::rx
