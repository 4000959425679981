// The pause of a spin loop: a thread that looks at a word again and again
// tells the processor so between two looks, which then spends less power
// and leaves its core's other hardware thread more room. A no-op where the
// processor has no such hint.
//
// Failure: none.
#pragma once

namespace gleaner {

inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace gleaner
