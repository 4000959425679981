#include "core/files/own_descriptors.h"

#include <linux/close_range.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>

namespace gleaner {
namespace {

// The kernel's release as major.minor, from uname: 5.9 brought the call.
[[maybe_unused]] bool KernelAtLeast(int major, int minor) {
  utsname name{};
  if (uname(&name) != 0) return false;
  int haveMajor = 0;
  int haveMinor = 0;
  if (std::sscanf(name.release, "%d.%d", &haveMajor, &haveMinor) != 2) return false;
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

}  // namespace

bool OwnDescriptorsOffered() {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer keeps one record per descriptor number for the whole
  // process, so threads with tables of their own using the same numbers
  // would be reported as racing. Under it they share the table, as on a
  // kernel without the call.
  return false;
#else
  static const bool offered = KernelAtLeast(5, 9);
  return offered;
#endif
}

bool TakeOwnDescriptors() {
  // 0: not tried on this thread; 1: its own; -1: refused.
  thread_local int own = 0;
  if (own == 0) {
    own = OwnDescriptorsOffered() && close_range(3, ~0U, CLOSE_RANGE_UNSHARE) == 0 ? 1 : -1;
  }
  return own == 1;
}

}  // namespace gleaner
