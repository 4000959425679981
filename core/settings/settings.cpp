// The default editor for this platform.
#include "core/settings/settings.h"

#include "core/settings/editor_check.h"

namespace gleaner {

std::string DefaultEditor() {
#ifdef _WIN32
  return "notepad.exe";
#else
  // The desktops' own plain-text editors first, then the lighter ones; the
  // stored value is the bare name, so a later move of the program still works.
  static const char* const kEditors[] = {"gnome-text-editor", "gedit",  "kate",   "kwrite",
                                         "mousepad",          "pluma",  "xed",    "featherpad",
                                         "leafpad",           "geany"};
  for (const char* editor : kEditors) {
    if (FindOnSearchPath(editor)) return editor;
  }
  return "xdg-open";
#endif
}

}  // namespace gleaner
