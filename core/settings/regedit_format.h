// The settings store's file format: the registry's own export text
// ("REGEDIT4"), so the values keep their types and a person can read and
// edit the file.
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\Software\Sifter]
//   "Editor"="gedit"
//   "MaxMatchLen"=dword:0000012c
//   "Searches"=hex(1):2f,68,6f,6d,65,7f,...,7f,c2,80,00
//
// A string is written quoted (with \\ and \" escaped) unless it holds a
// control character (U+0000-U+001F, U+007F-U+009F) or would make a line
// longer than the limit; then it goes in the hex(1) form: its UTF-8 bytes
// and a closing 00, wrapped over lines ending in a backslash. Integers are
// dword: with eight hex digits. Values of other types (hex:, hex(N):) are
// kept as their bytes and written back unchanged. Sections other than ours
// are kept too. Lines end in LF when written; CR LF is read as well.
//
// Parsing is strict, so that a damaged file is told from a good one: the
// header line, valid UTF-8 throughout, every line a comment (";"), blank, a
// section header or a value of a known form, no line longer than
// kMaxRegLineBytes, no file larger than kMaxRegFileBytes, nothing cut short.
// A repeated name in a section keeps its last value. A value line longer
// than the limit (a name that can still be read) is a doubt, not damage:
// that value is left out and the rest read.
//
// Failure: ParseRegStore reports the first fault with its line number and
// a reason in words; nothing is thrown. Window-free, no state.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings_store.h"

namespace gleaner {

inline constexpr size_t kMaxRegLineBytes = 64 * 1024;
inline constexpr size_t kMaxRegFileBytes = 64 * 1024 * 1024;

struct RegSection {
  std::string name;  // as in the header, without the brackets
  RegKey key;
  friend bool operator==(const RegSection&, const RegSection&) = default;
};

struct RegStore {
  std::vector<RegSection> sections;

  // The section of the key under HKEY_LOCAL_MACHINE, or null.
  const RegKey* Find(std::string_view key) const;
  // The same, made (at the end) when missing.
  RegKey& Open(std::string_view key);
  friend bool operator==(const RegStore&, const RegStore&) = default;
};

struct RegFormatError {
  int line = 0;  // 1-based; 0 for the file as a whole
  std::string reason;
};

// What a readable file holds that a rewrite would change without a word: a
// key written twice (its values are joined), a value written twice (the
// later one is used; the earlier one is kept here, so a caller can save
// what it held), a NUL inside a quoted text (the text is cut there, as the
// next read would cut it), a value too long for a line (left out).
struct RegDoubt {
  int line = 0;
  std::string what;
  std::string section;            // a value written twice: its key
  std::string name;               // and its name
  std::optional<RegValue> earlier;  // and the value it replaced
};

struct ParsedRegStore {
  RegStore store;
  std::optional<RegFormatError> error;  // set: STORE is not to be used
  std::vector<RegDoubt> doubts;         // STORE is usable; tell these
};

ParsedRegStore ParseRegStore(std::string_view bytes);
std::string FormatRegStore(const RegStore& store);

// Whether two names are the same to the store: ASCII letters folded.
bool SameText(std::string_view a, std::string_view b);

// "HKEY_LOCAL_MACHINE\" followed by KEY.
std::string MachineSectionName(std::string_view key);

// Whether TEXT is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

}  // namespace gleaner
