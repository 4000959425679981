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

}  // namespace gleaner
