// One ignore file's patterns (a .gitignore, a .ignore, .git/info/exclude,
// the user's excludes file, or the folders the user excludes), read as Git
// reads them, and the verdict they give a path.
//
// Reading: a UTF-8 byte-order mark at the start is skipped; lines end at LF
// (a CR before it is dropped); blank lines and lines that start with '#'
// are nothing; trailing spaces are cut unless quoted with '\'; a leading
// '!' turns the pattern into an exception; a trailing '/' makes it match
// folders only. A pattern with a '/' at its start or in its middle is
// matched against the path from the list's folder (a leading '/' dropped),
// any other against the last name alone, at any depth below that folder.
// Glob syntax: glob.h.
//
// Verdict: the last pattern that matches decides (Ignored or Kept); None
// when no pattern matches.
//
// Failure: none; any text reads (a bad pattern matches nothing).
// Thread-safe once built: Decide only reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

struct IgnorePattern {
  // How the glob is matched: most lines are a plain name ("tags") or a star
  // before one ("*.o"), compared without the matcher, as Git does.
  enum class Form { Glob, Literal, Suffix };
  std::string glob;       // without the '!', the leading '/' and the trailing '/'
  Form form = Form::Glob;
  bool negated = false;   // a line that began with '!'
  bool folderOnly = false;
  bool wholePath = false;  // matched against the path from the list's folder
  int line = 0;            // in its file, from 1
};

enum class IgnoreVerdict { None, Ignored, Kept };

struct IgnoreList {
  // The list's folder relative to the root the walk measures paths from:
  // empty for the root, else ending in '/'.
  std::string base;
  std::vector<IgnorePattern> patterns;

  bool empty() const { return patterns.empty(); }
  // RELATIVE: the entry's path from the root, below base (no trailing '/');
  // NAMEAT: where its last name starts in RELATIVE.
  IgnoreVerdict Decide(std::string_view relative, size_t nameAt, bool isFolder) const;
};

// The patterns of an ignore file's TEXT.
IgnoreList ParseIgnoreText(std::string_view text, std::string base);

// Patterns in the same syntax separated by ';' (a list typed in one field):
// blanks around each are dropped, empty ones skipped.
IgnoreList ParsePatternList(std::string_view list, std::string base);

}  // namespace gleaner
