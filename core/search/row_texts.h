// The texts of a file-list row and the bytes they stand for. Paths are bytes
// on disk while the list holds QStrings, and a listed run (and every reader
// that opens a row's file) must get back exactly the bytes it was given.
//
// Contract: PathToText decodes UTF-8; each byte that is not part of a valid
// UTF-8 sequence becomes the lone surrogate U+DC00 + byte, so every byte
// string survives TextToPath(PathToText(bytes)) unchanged. RowTexts gives
// the list's nine cells (caption, Directory, Matches, Type, Size,
// Date/Time, and the unshown extracted-copy path, write time and text
// encoding, the row's hint at kEncodingCell);
// RowFromTexts reads them back, a missing
// cell reading as empty.
//
// Failure: none; every input gives a result. Pure functions.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "core/search/result_row.h"

namespace gleaner {

QString PathToText(const std::string& bytes);
std::string TextToPath(const QString& text);

inline constexpr int kEncodingCell = 8;

QStringList RowTexts(const ResultRow& row);
ResultRow RowFromTexts(const QStringList& texts);

// RowTexts for rows that come one after another, as a run finds them: a
// cell equal to the same cell of the row before shares its text instead of
// holding a copy. The rows of one directory share its path, and files
// unpacked together their date; on a dense search of a source tree (78,000
// rows) the list so holds about half the memory.
class SharedRowTexts {
 public:
  QStringList Make(const ResultRow& row);

 private:
  static constexpr int kCells = kEncodingCell + 1;
  bool primed_ = false;
  std::string lastBytes_[kCells];
  QString lastText_[kCells];
};

}  // namespace gleaner
