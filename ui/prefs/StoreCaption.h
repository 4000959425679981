// The caption of a box that tells of the settings file itself: damaged (and
// kept aside), not a regular file, unreadable or unwritable. The registry
// those boxes stand in for could not be damaged, so none of them has a
// caption of its own; this one says what the box is about. A value of the
// wrong type, which the registry could hold too, keeps the application's
// error box.
#pragma once

#include <QString>

namespace gleaner {

inline QString SettingsFileErrorCaption() { return QStringLiteral("Settings File Error"); }

}  // namespace gleaner
