// How common a byte is in the texts people search (source code, prose),
// for choosing which bytes of a needle to look for first.
//
// Contract: IsAsciiLetter is a-z or A-Z, the only bytes that fold.
// ByteCommonness returns a rank, higher for more common bytes;
// an ASCII letter ranks by its more common case when FOLD is set.
// ByteShare turns that rank into a rough share of a text's bytes (0 to 1),
// for weighing how often a pair of bytes would come. Both are guesses from
// typical texts, so they only steer speed, never results.
//
// Thread safety: pure functions.
#pragma once

namespace gleaner::rx {

inline bool IsAsciiLetter(unsigned char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

int ByteCommonness(unsigned char b, bool fold);
double ByteShare(unsigned char b, bool fold);

}  // namespace gleaner::rx
