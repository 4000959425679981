// A row of the file list: what one file with matches contributes to a search
// result, as the texts the list shows, plus the derived path and title.
// Plain data; safe to copy between threads.
#pragma once

#include <string>

namespace gleaner {

struct ResultRow {
  std::string FileName;       // caption: the name without its directory
  std::string Directory;      // ends in '/'; a zip member: its archive's path
  std::string Matches;        // decimal count, at least 1
  std::string Type;           // "T" text, "B" binary
  std::string Size;           // bytes, decimal, no separators
  std::string DateTime;       // last write, formatted with DateTimeFormat
  std::string ExtractedPath;  // a zip member's unpacked copy, else empty
  // Unshown: the last write as seconds since 1970 (UTC), decimal. The shown
  // Date/Time has two-digit years and the locale's order, so sorting by
  // date reads this instead; empty when the row was made without it.
  std::string WriteTime;
  // Unshown: the text encoding the file was read in ("UTF-16LE with BOM",
  // "Windows-1252"); empty for UTF-8 without a mark and binary files.
  std::string Encoding;
};

// The file to read or open: the extracted copy, else Directory + FileName.
std::string RowFilePath(const ResultRow& row);
// For headings: the file path, or for a zip member "NAME (in ARCHIVE)".
std::string RowTitle(const ResultRow& row);
// A document (Type "D") outside any archive, whose ExtractedPath is its text:
// Open hands its application the document itself, not the text.
bool IsDocumentOnDisk(const ResultRow& row);

}  // namespace gleaner
