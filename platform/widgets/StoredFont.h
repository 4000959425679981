// The fonts and colours the Settings name: a face name as stored with a
// size in points (the match list's, the viewer's and the print font), and
// colours as stored colour values (red in the lowest byte, then green,
// then blue, the top byte 0).
//
// Contract: a face that is installed is used as named; one that is not (the
// stored defaults "Fixedsys" and "Arial" rarely are off Windows) gives the
// system's fixed-width font for text shown in columns (an installed face
// that measures fixed-width where the system's does not), or its general
// font for print, at the stored size. The stored name itself is never changed;
// FontText always shows it as stored ("Fixedsys, 11 points"). A size below
// 1 is taken as the design size 11. Failure: none. User-interface thread.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace gleaner {

enum class FontUse { Fixed, General };

bool FontInstalled(const QString& family);
QFont StoredFont(const QString& family, int points, FontUse use);

// The font's name, ", ", its size in decimal and " points".
QString FontText(const QString& family, int points);

QColor StoredColor(int value);
int ColorValue(const QColor& color);

}  // namespace gleaner
