// What a Replace would change in one file: the edit list over the file's
// bytes as they were read, with what the preview shows of each change. The
// preview shows these edits and the writer writes exactly these edits, so
// what was previewed is byte for byte what is written.
//
// Contract: PlanFile reads PATH once (file_text.h) and finds the matches
// of PATTERN (the built search pattern, the case box) with the pattern
// library's memory search over the file's text, from the start, each search
// from the end of the last match. Each match becomes a Change: the stretch
// of the stored bytes its text was read from (offset, length) and the
// replacement's bytes in the file's own encoding. A match whose bytes are
// not a valid sequence in the encoding (or whose text does not encode back
// to exactly its bytes) is not offered, and counted. The shown lines are in
// the searches' code set without their line break, cut to a window around
// the change on a very long line. "\n" in the replacement is the file's own
// line break (the first one it holds; LF in a file with none).
//
// Failure: as a value. A file that is not offered at all (unreadable,
// binary, a replacement its legacy page cannot hold: "cannot be written in
// Windows-1252: 'ą'") has `refusal` set and no changes. Not thread-safe: one
// Planner per thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/replace/file_text.h"
#include "core/replace/fingerprint.h"
#include "core/replace/replacement_text.h"

namespace gleaner {

// The refusal of a file the search finds nothing in any more.
inline constexpr const char* kFindsNothingNow = "the search finds nothing in it now";

struct ReplaceRequest {
  std::string pattern;  // BuildSearchPattern's
  bool caseSensitive = false;
  Replacement replacement;
  std::string legacyEncoding;
};

struct Change {
  int64_t offset = 0;  // in the stored bytes
  int64_t length = 0;
  std::string newBytes;  // in the file's encoding
  int32_t line = 0;      // from 1
  // In the text (file_text.h): where the match is and what replaces it.
  int64_t textOffset = 0;
  int64_t textLength = 0;
  std::string newText;
  // What the preview shows: the line before and after, and the changed
  // stretch of each (byte offsets into them).
  std::string oldLine, newLine;
  int32_t oldMark = 0, oldMarkLength = 0, newMark = 0, newMarkLength = 0;
  bool ticked = true;
};

struct FilePlan {
  std::string path;  // as listed
  std::vector<std::string> samePaths;  // the same file reached by other paths
  Fingerprint fingerprint;
  std::string encodingLabel;
  TextEncoding encoding = TextEncoding::Utf8;
  std::vector<Change> changes;
  std::vector<std::string> warnings;
  std::string refusal;  // not offered: why
  bool ticked = true;

  int TickedChanges() const;
};

class Planner {
 public:
  Planner();
  ~Planner();
  Planner(const Planner&) = delete;
  Planner& operator=(const Planner&) = delete;

  FilePlan Plan(const std::string& path, const ReplaceRequest& request);
  // The same over a reading made already.
  FilePlan Plan(const std::string& path, const FileText& file, const ReplaceRequest& request);
  FileTextReader& Reader();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// ORIGINAL with the ticked CHANGES made (in order, none overlapping).
std::string EditedBytes(std::string_view original, const std::vector<Change>& changes);
// The same in the text (file_text.h), for showing.
std::string EditedText(std::string_view text, const std::vector<Change>& changes);

}  // namespace gleaner
