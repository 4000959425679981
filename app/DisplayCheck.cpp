/*
 * Looks through Qt's arguments first, then three environment variables, and stops at the first
 * sign of a window system.
 */
#include "app/DisplayCheck.h"

#include <cstdlib>

namespace gleaner {

bool WindowSystemNamed(const std::vector<std::string>& qtArguments) {
  for (const std::string& argument : qtArguments) {
    if (argument == "-platform" || argument == "--platform" || argument.rfind("-platform=", 0) == 0 ||
        argument.rfind("--platform=", 0) == 0) {
      return true;
    }
  }
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace gleaner
