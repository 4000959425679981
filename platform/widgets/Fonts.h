// Fonts asked for by the names the windows were designed with. The design
// faces ("MS Sans Serif", "Fixedsys") are rarely installed off Windows, so
// each request names the face first and then faces of similar build, so
// that captions keep fitting the pixel layout.
//
// Contract: sizes are character heights in pixels, never points, so nothing
// scales with the screen's dots per inch. A face that is not installed
// falls back silently to the next one; the result is always usable.
#pragma once

#include <QFont>
#include <QString>

namespace gleaner {

// The windows' own face: "MS Sans Serif" at PIXELSIZE (13 by design).
QFont DesignFont(int pixelSize = 13);

// FAMILY at PIXELSIZE. "Fixedsys" and the other fixed-pitch faces of the
// design fall back to a fixed-pitch face, any other name to a sans-serif.
QFont NamedFont(const QString& family, int pixelSize);

}  // namespace gleaner
