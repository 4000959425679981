// The match list's rows beyond their two shown cells: a context line or a
// separator between groups says which it is at kLineKindCell, which the
// list greys and copying reads; a matching line has no such cell.
#pragma once

#include <QString>

namespace gleaner {

inline constexpr int kLineKindCell = 2;
inline const QString kContextKind = QStringLiteral("context");
inline const QString kSeparatorKind = QStringLiteral("separator");
inline constexpr const char* kSeparatorText = "--";

}  // namespace gleaner
