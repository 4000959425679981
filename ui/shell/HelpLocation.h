// Where the program's help file is: beside the program in a build tree,
// in the program's data folder once installed.
//
// Contract: ProgramHelpFile gives PROGRAMDIR + "/SIFTER.HLP" when the
// manual (that name + ".html") is beside the program; otherwise the same
// name in the installed data folder, found relative to PROGRAMDIR (for a
// program in <prefix>/bin, <prefix>/share/gleaner), so an installed tree
// can be moved as a whole. The help viewer reports a manual found in
// neither place.
//
// Failure: none; the result is always a path. Thread safety: reads the disk
// only.
#pragma once

#include <QString>

namespace gleaner {

QString ProgramHelpFile(const QString& programDir);

}  // namespace gleaner
