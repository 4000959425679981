// What the viewer shows of one listed file, read once: the text, the
// encoding it was decoded from, and the marks the viewer colours, all made
// from one opening and one reading of the file, so every mark indexes into
// the very text shown, whatever happens to the file meanwhile.
//
// Text file: read from its start, every byte once. The first block decides
// the encoding as the per-file search does (core/encoding/file_encoding.h);
// text not in UTF-8 is decoded from the bytes read (decoded_file.h) into the
// searches' code set, and labelled; UTF-8 text is kept as stored. At most
// maxShownBytes of text are kept: a longer text is cut after its last line
// break within them (where it has none, at the limit) and `cut` is set. The
// marks are the text's matching lines (viewer_text.h MatchingLineMarks), at
// most `limit`; the lines past a cut are not looked at. On each of them the
// stretches are where its matches lie, in the box's characters
// (match_stretches.h), at most kMaxViewerStretches in all: past them the
// lines are still marked, their matches without a band.
//
// Binary file: its first min(size, maxShownBytes) bytes, made display text
// (viewer_text.h), `cut` when size is larger; the marks are the display
// text's matches (FindBinaryMatches), without a line: the box shows that
// text in wrapped rows and finds a mark's row from its offset.
//
// ShownText gives the characters the viewer's box shows: text kept as
// stored and decoded text read as UTF-8 (bytes no UTF-8 holds become
// replacement characters), display text as Latin-1. Lines end at each LF in both, so a text mark's line is the box's
// line.
//
// Failure: a value, never thrown. A file that cannot be opened or read
// gives an empty text, no marks, and in `error` the sentence naming the file
// and why ("Cannot open file "x". It is a FIFO, not a regular file"). Text
// whose encoding has no converter here is kept as stored, unlabelled. An
// invalid pattern marks nothing. Safe from any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "core/encoding/legacy_encodings.h"
#include "core/results/match_stretches.h"
#include "core/results/viewer_text.h"

namespace gleaner {

struct ViewerRequest {
  std::string path;
  bool binary = false;          // the row's Type is "B"
  int64_t size = 0;             // the row's Size: how much of a binary file is read
  int64_t maxShownBytes = 0;    // at most 2 GiB less one count
  std::string pattern;          // the last run's pattern
  bool caseSensitive = false;
  int limit = 1;                // the most marks kept
  int maxMatchLen = 300;        // MaxMatchLen (binary files)
  std::string binaryChars;      // BinaryChars (binary files)
  // The code page of text neither UTF-8 nor UTF-16/32; empty: as it stands.
  std::string legacyEncoding = std::string(kDefaultLegacyEncoding);
};

enum class TextCodeSet { Utf8, Latin1 };

// Each a band under the box's characters, far fewer than the bytes shown.
inline constexpr size_t kMaxViewerStretches = 100000;

// A match's own stretch on the line of marks[mark] (text files only).
struct ViewerStretch {
  int32_t mark;
  CharStretch chars;
  bool operator==(const ViewerStretch&) const = default;
};

struct ViewerFile {
  std::string text;
  TextCodeSet codeSet = TextCodeSet::Utf8;
  std::string label;  // the encoding the text was decoded from; empty: kept as stored
  bool cut = false;   // only the first part of a longer file
  std::vector<ViewerMark> marks;
  std::vector<ViewerStretch> stretches;
  std::string error;  // why nothing could be read
};

ViewerFile ReadViewerFile(const ViewerRequest& request);

QString ShownText(const ViewerFile& file);

}  // namespace gleaner
