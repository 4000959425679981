// Where a directory path too wide for one label line is split into two.
//
// Contract: a TEXT no wider than LABELWIDTH stays on the first line and the
// second is empty. A wider one is split right after a '/': a prefix grows
// one character at a time until it is at least LABELWIDTH - 2 wide or only
// the last character is left, and is then cut back to its last '/' (kept on
// the first line) whose first line still fits LABELWIDTH. The second line
// holds the rest and may itself be wider than the label (the label cuts
// it). First and second line always join to TEXT. WIDTHOF measures a text
// in pixels with the font the labels use; it is never asked about the
// empty text. A character is a UTF-16 unit or a surrogate pair.
//
// Failure: a text without a usable '/' (not a path) is split where the
// prefix stopped. Thread safety: a pure function of its arguments.
#pragma once

#include <QString>
#include <functional>

namespace gleaner {

struct LabelLines {
  QString first;
  QString second;
};

LabelLines SplitDirectoryText(const QString& text, int labelWidth,
                              const std::function<int(const QString&)>& widthOf);

}  // namespace gleaner
