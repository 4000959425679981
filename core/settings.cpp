// The default editor for this platform.
#include "core/settings.h"

namespace gleaner {

std::string DefaultEditor() {
#ifdef _WIN32
  return "notepad.exe";
#else
  return "xdg-open";
#endif
}

}  // namespace gleaner
