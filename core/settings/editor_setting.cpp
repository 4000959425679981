/*
 * Reads, compares and prints the editor command, going through Value so that an unset command
 * becomes the default at that moment.
 */
#include "core/settings/editor_setting.h"

#include <ostream>

#include "core/settings/settings.h"

namespace gleaner {

std::string EditorSetting::Value() const { return command_ ? *command_ : DefaultEditor(); }

bool operator==(const EditorSetting& a, const EditorSetting& b) {
  // Spares two default look-ups.
  if (a.IsDefault() && b.IsDefault()) return true;
  return a.Value() == b.Value();
}

std::ostream& operator<<(std::ostream& out, const EditorSetting& setting) { return out << setting.Value(); }

}  // namespace gleaner
