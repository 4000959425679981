// The pattern check, the pattern build and the token list.
#include "core/search/pattern.h"

#include <array>

#include "core/text/textutil.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

constexpr std::array<std::string_view, 7> kRefusedTexts = {"+", "*", ".", "^", "$", ".+", ".*"};

// Escaped in this order; the backslash comes first so the backslashes the
// others gain are not doubled again.
constexpr std::array<std::string_view, 11> kLiteralEscapes = {"\\", "|", "&", "^", "$", ".",
                                                               "*",  "+", "-", "[", "]"};

// Four plain characters the library reads as "end of line" in place of a
// final '$'; not a carriage return and a line feed.
constexpr std::string_view kEndOfLineText = "\\r\\n";

bool IsRefusedText(const std::string& text) {
  for (std::string_view refused : kRefusedTexts) {
    if (text == refused) return true;
  }
  return false;
}

void EscapeLiteral(std::string& text) {
  for (std::string_view c : kLiteralEscapes) {
    ReplaceAll(text, c, std::string("\\").append(c));
  }
}

}  // namespace

bool CheckSearchPattern(const std::string& searchText, bool literal,
                        const RefusalSink& showRefusal, std::string* compileError) {
  if (compileError) compileError->clear();
  RGrepBlock block;  // this call's alone; files compile SearchPattern afresh
  if (literal) {
    // Any literal text is a valid pattern; only one too long to search is
    // turned away, rather than finding nothing in every file.
    if (CompileRGrep(BuildSearchPattern(searchText, true, false), kRGrepIgnoreCase, block) != kRGrepTooComplex) {
      return true;
    }
    if (compileError) *compileError = block.error;
    return false;
  }
  if (IsRefusedText(searchText)) {
    if (showRefusal) {
      showRefusal("Search pattern cannot consist only of \"" + searchText + "\"",
                  "Regular Expression Error");
    }
    return false;
  }
  if (CompileRGrep(searchText, kRGrepIgnoreCase, block) == 0) return true;
  if (compileError) *compileError = block.error;
  return false;
}

std::string BuildSearchPattern(const std::string& searchText, bool literal, bool wholeWords) {
  std::string body = searchText;
  const bool endOfLine = !body.empty() && body.back() == '$';
  if (endOfLine) body.pop_back();
  if (literal) EscapeLiteral(body);
  if (endOfLine) body.append(kEndOfLineText);
  if (wholeWords) body = "\\<" + body + "\\>";
  return body;
}

const std::vector<std::string>& RegExpTokenItems() {
  static const std::vector<std::string> items = {
      "^ : Start of line",
      "$ : End of line",
      ". : Any character",
      "* : 0 or more occurrences",
      "+ : 1 or more occurrences",
      "[] : Any character in group",
      "[^] : Exclude characters in group",
      "- : Optional match",
      "\\ : Literal character",
      "| : Or",
      "&: And",
      "\\<: Beginning of word",
      "\\>: End of word",
  };
  return items;
}

std::string RegExpTokenOf(std::string_view itemText) {
  return std::string(itemText.substr(0, itemText.find_first_of(" :")));
}

std::string AppendRegExpToken(const std::string& searchText, std::string_view itemText) {
  return searchText + RegExpTokenOf(itemText);
}

}  // namespace gleaner
