/*
 * Tests for the manual beside the program and otherwise builds the installed path by text alone,
 * without looking whether anything is there.
 */
#include "ui/shell/HelpLocation.h"

#include <QDir>
#include <QFileInfo>

#ifndef GLEANER_DATA_FROM_PROGRAM
// A build can define another path; it must be a string literal, because QStringLiteral takes it.
#define GLEANER_DATA_FROM_PROGRAM "../share/gleaner"
#endif

namespace gleaner {

QString ProgramHelpFile(const QString& programDir) {
  const QString name = QStringLiteral("SIFTER.HLP");
  const QString beside = programDir + QLatin1Char('/') + name;
  if (QFileInfo::exists(beside + QStringLiteral(".html"))) return beside;
  const QString data = QDir::cleanPath(programDir + QLatin1Char('/') +
                                       QStringLiteral(GLEANER_DATA_FROM_PROGRAM));
  return data + QLatin1Char('/') + name;
}

}  // namespace gleaner
