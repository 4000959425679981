// Free-standing routines on byte strings shared by the windows: wildcard and
// character-set search, character replacement, token reading, and deleting
// files or folders. Positions are 1-based; 0 means "not found". Routines that
// change a string work in place.
//
// Case folding, where a routine offers it, is the byte rule "c in 65..122
// also matches c XOR 32 when that is <= 122" on the named side only, never
// the locale's: it pairs letters, and also '`' with '@'.
//
// Failure: out-of-range positions and empty arguments give 0, an empty token
// or an unchanged string, never an exception; ShellFileOp and DeleteOnePath
// report failure as false. No state is kept between calls; all routines are
// safe to call from any thread on distinct strings and disjoint paths.
#pragma once

#include <string>
#include <string_view>

namespace gleaner {

// Removes every byte of SET from position START on, fills the freed tail with
// blanks and returns the length the caller should cut S to (0, S unchanged,
// when S or SET is empty or START is out of range).
int StripChars(std::string& s, std::string_view set, int start = 1);

// First position >= |START| where PATTERN matches TEXT, '?' matching any
// byte; a negative START folds ASCII letter case (text byte as named side).
int WildPos(std::string_view text, std::string_view pattern, int start);

// First position >= |START| of a byte of SET; negative START folds case.
int CharSetPos(std::string_view text, std::string_view set, int start);

void ReplaceCharSet(std::string& s, std::string_view set, char newChar);
void ReplaceChar(std::string& s, char oldChar, char newChar);

// Replaces every occurrence of FIND (a WildPos pattern) by REPLACEMENT; never
// searches inserted text again. Returns the number of replacements (0 when
// FIND or REPLACEMENT is empty).
int ReplaceAll(std::string& s, std::string_view find, std::string_view replacement,
               bool ignoreCase = false);

// Reads the token at POS up to the next byte of DELIMS; POS becomes the
// position after the delimiter, or 0 when the text is used up.
void NextToken(std::string_view text, std::string_view delims, int& pos, std::string& token);

// Token number N (from 1); TOKEN stays unchanged when there are fewer.
void NthToken(std::string_view text, std::string_view delims, int n, std::string& token,
              bool includeDelimiter = false);

// The shell's file operation on a comma-separated path list; the list ends at
// its first empty entry, as the shell's NUL-separated form does. Operations
// other than 1..4 and an empty FROM give false. Off Windows only delete (3)
// is supported (TO and FLAGS are ignored; deleting is always silent and
// permanent): each listed file or folder is removed recursively, and a
// symbolic link is removed itself and never followed. Returns true only when
// every listed path existed and was removed; the others are still attempted.
bool ShellFileOp(std::string_view from, std::string_view to, int operation, int flags);

// Deletes exactly one path (a comma in it is part of the name), with the
// same rules as ShellFileOp's delete. Returns true when nothing is left,
// also when the path did not exist; "/" and paths ending in "." or ".." are
// refused (false, nothing touched).
bool DeleteOnePath(const std::string& path);

constexpr int kFileOpDelete = 3;
constexpr int kFileOpSilentNoConfirm = 20;

}  // namespace gleaner
