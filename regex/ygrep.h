// The pattern-matching library every search of Gleaner goes through.
//
// Seven calls in two families, over RE2:
//   memory search  CompileRGrep, RGrep           – a text held in memory
//   file search    SCompileRGrep, SFileSetFlags,
//                  SFileOpen, SFileRGrep,
//                  SFileClose                    – a file the library reads
//
// Syntax (the search box's grep dialect, not RE2's):
//   .            any character but a line break
//   [set] [^set] one character in / not in the set; ranges a-z; a ']' first
//                in the set is literal; '\' escapes inside; never a line break
//   * + -        after an atom: 0 or more, 1 or more, 0 or 1 (greedy); at the
//                start of the pattern or right after | or & they are plain
//   ^            at the start of an alternative: start of a line
//   $            at the end of an alternative, and the four characters \r\n
//                at the end of the pattern: end of a line (before CR LF,
//                before LF, or at the end of the text)
//   \< \>        the start of a word, the end of a word
//   \c           the character c, plain
//   a|b          either (lowest precedence)
//   a&b          both in one line (file search) or in one stretch between two
//                line breaks (memory search); binds tighter than |; the match
//                reported is that of a
// Everything else, ( ) { } ? / included, stands for itself.
//
// Where the syntax leaves room, this library decides:
//   - Line breaks: neither '.' nor any set matches CR or LF, and a CR or LF
//     in the pattern is an error, so a match never holds a line break and a
//     lone CR inside a line is matched by nothing. A match that ends at a
//     line end never includes the CR of CR LF; a CR that ends the text also
//     counts as a line end for '$'.
//   - '^' and '$' anchor at the start and end of every '&' operand too.
//   - '*', '+', '-' after '^', '\<' or '\>' are plain; runs of them combine
//     ("a+-" reads as "a*").
//   - A trailing lone backslash stands for itself (a literal search for
//     "C:\" finds "C:\").
//   - Invalid, with a reason such as "Unclosed '[' at position 3" (positions
//     count characters from 1): an empty pattern, an empty alternative
//     ("Nothing after '|' at position 2"), an unclosed '[', a range whose
//     end is below its start, a line break in the pattern.
//   - Word characters for \< \> are letters and decimal digits of any
//     script and the underscore, when the pattern is the whole-word form:
//     one term of single characters (no repeats) with boundaries only at
//     its ends, as "Match whole words only" builds it. The one gap there: a
//     boundary between a non-word character of the pattern ("\<-x") and a
//     letter beyond ASCII, or between '.' or a set and a letter beyond ASCII
//     it would match, is missed. In other patterns word characters are
//     ASCII ones, and a boundary right next to a letter beyond ASCII is not
//     checked at all. A \< or \> with no surely taken character on either
//     side (between optional pieces, "x-\<y*") holds at any word boundary.
//   - Case folding: an ASCII letter matches its two ASCII cases only; other
//     letters fold as Unicode says (as Latin-1 in an 8-bit code set). One
//     gap: a negated set with case folded that holds k or s also leaves out
//     the Kelvin sign or the long s.
//
// Case flag: -1 is case-sensitive, 0 folds letter case. Texts are bytes:
// read as UTF-8 when the locale's code set is UTF-8 (invalid bytes never stop
// a search; '.' and sets do not match them), as Latin-1 otherwise. A pattern
// that is not valid UTF-8 is read byte for byte. Matching is leftmost-longest.
//
// Cost: a pattern over the budget of pattern_budget.h (4096 characters and
// groups, 256 '.' and [...] groups, 16 '&' operands) is refused at once,
// before RE2 is asked; within it compiling takes milliseconds and RE2's
// memory is capped. A pattern is compiled once; compiling the same
// pattern, case flag and code set again (as the per-file search does for
// every file) reuses the compiled form. Stepping RGrep through a text from match end to match
// end costs time proportional to the text, however many matches it holds.
//
// Thread safety: the memory search is safe to call concurrently as long as
// each thread uses its own RGrepBlock; compiling is safe from any thread.
// The file search holds the state of one file in the library: one file
// search at a time in the whole process, and never two interleaved. Use
// gleaner::rx::FileSearch (file_search.h) directly for an independent one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace gleaner::rx {
class CompiledPattern;  // our compiled form; defined in the implementation
class FileSearchState;
struct MemoryCursor;    // what a block remembers between RGrep calls
}  // namespace gleaner::rx

constexpr int32_t kRGrepCaseSensitive = -1;
constexpr int32_t kRGrepIgnoreCase = 0;

// CompileRGrep's refusals: not a valid pattern, or one over the cost budget.
constexpr int32_t kRGrepInvalid = 1;
constexpr int32_t kRGrepTooComplex = 2;

// The compiled-pattern block. The caller owns it; CompileRGrep fills it and
// may be called again on the same block. Destroying it releases everything.
struct RGrepBlock {
  // After RGrep returned 1: the first byte of the match, and the byte just
  // past it, where the next search starts. Point into the caller's text.
  const char* matchStart = nullptr;
  const char* matchEnd = nullptr;
  // After CompileRGrep returned non-zero: why, in plain words.
  std::string error;
  std::shared_ptr<const gleaner::rx::CompiledPattern> compiled;
  // Lets RGrep continue from matchEnd without looking back over the text.
  std::shared_ptr<gleaner::rx::MemoryCursor> cursor;
};

// Compiles PATTERN for the memory search. Returns 0 on success; otherwise
// kRGrepInvalid or kRGrepTooComplex, with block.error saying why (an
// unclosed '[' at position 3; what to shorten).
int32_t CompileRGrep(std::string_view pattern, int32_t caseFlag, RGrepBlock& block);

// Searches TEXT (the whole text, no NUL terminator needed, NULs allowed) for
// the first match that begins at or after START, a pointer into TEXT (at most
// its end). Returns 1 and updates the block, or 0 when there is none or the
// block holds no compiled pattern. A match of length 0 is never reported, so
// searching again from matchEnd always moves on and ends.
int32_t RGrep(std::string_view text, const char* start, RGrepBlock& block);

// Compiles PATTERN for the next file search. Returns 0 on success, non-zero
// for an invalid pattern (the file search then finds nothing).
int32_t SCompileRGrep(std::string_view pattern, int32_t caseFlag);

// Sets the six flags of the file search; they hold until set again.
//   counting mode 0,0,0,-1,0,-1   line mode 0,0,-1,0,0,-1
// Flag 3 non-zero selects line mode, flag 4 non-zero counting mode.
void SFileSetFlags(int32_t f1, int32_t f2, int32_t f3, int32_t f4, int32_t f5, int32_t f6);

// Opens PATH for the file search (read only). Returns 0 when it opened,
// non-zero otherwise; a file that cannot be opened then yields nothing.
int32_t SFileOpen(const std::string& path);

// Line mode: the next matching line as "N:text\r\n" (N from 1, the text
// without its own line break), valid until the next call; nullptr when no
// line is left. Counting mode: nullptr once the count is done.
const char* SFileRGrep();

// Ends the file search and closes the file. Counting mode: the number of
// matching lines (the number line mode returns for the same file); line mode:
// the number of lines returned.
int32_t SFileClose();

// The code set texts are read in. Detected from the C library's locale
// (LC_CTYPE) when a pattern is compiled, unless overridden (tests do).
enum class RGrepEncoding { FromLocale, Utf8, Latin1 };
void SetRGrepEncoding(RGrepEncoding encoding);
