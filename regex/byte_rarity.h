// How common a byte is in the texts people search (source code, prose),
// for choosing which bytes of a needle to look for first.
//
// Contract: ByteCommonness returns a rank, higher for more common bytes;
// an ASCII letter ranks by its more common case when FOLD is set. It is a
// guess from typical texts, so it only steers speed, never results.
//
// Thread safety: a pure function.
#pragma once

namespace gleaner::rx {

int ByteCommonness(unsigned char b, bool fold);

}  // namespace gleaner::rx
