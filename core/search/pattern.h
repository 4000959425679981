// The search pattern: whether a typed search text may be searched at all
// (CheckSearchPattern), the pattern text the library receives for it
// (BuildSearchPattern), and the drop-down list of expression tokens that the
// window appends to the search text.
//
// Contract: window-free. The check reports a refused text through the
// showRefusal callback (text, caption) so the window can show its box; a text
// the library cannot compile is refused silently, with the library's reason
// handed back for the caller to show if it likes. The build cannot fail.
//
// Thread safety: all functions are safe to call concurrently; the token list
// is an immutable static.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

using RefusalSink = std::function<void(const std::string& text, const std::string& caption)>;

// True when a search may run with SEARCHTEXT. Without LITERAL the seven
// texts made of nothing but an operator ("+" "*" "." "^" "$" ".+" ".*") are
// refused through SHOWREFUSAL (caption "Regular Expression Error"), and any
// other text is test-compiled as typed (case-insensitive); a compile failure
// returns false without SHOWREFUSAL and puts the reason in *COMPILEERROR
// (cleared otherwise). With LITERAL every text is accepted that is not too
// long for the library to search (the same refusal, through *COMPILEERROR).
// Texts over the library's cost budget are refused at once, with a reason
// that begins "The search text is too complex" and says what to shorten.
bool CheckSearchPattern(const std::string& searchText, bool literal,
                        const RefusalSink& showRefusal, std::string* compileError = nullptr);

// The pattern text for SEARCHTEXT. A final "$" becomes the four characters
// \r\n (end of line), in literal mode too. LITERAL escapes the backslash and
// then | & ^ $ . * + - [ ] with a backslash, so the text is found as typed;
// the end-of-line text is not escaped. WHOLEWORDS wraps all in \< and \>.
std::string BuildSearchPattern(const std::string& searchText, bool literal, bool wholeWords);

// The items of the expression token list, in the order they are shown.
const std::vector<std::string>& RegExpTokenItems();

// The token an item stands for: its text up to its first blank or colon.
std::string RegExpTokenOf(std::string_view itemText);

// SEARCHTEXT with the token of ITEMTEXT appended at its end.
std::string AppendRegExpToken(const std::string& searchText, std::string_view itemText);

}  // namespace gleaner
