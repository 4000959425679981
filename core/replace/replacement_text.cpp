/*
 * Parses the typed replacement once into pieces, then builds the bytes for each match from them.
 * Neighbouring plain text is kept in one piece, because casing works piece by piece. A parse that
 * fails gives an error and no pieces, so the error has to be looked at before Expand is used. The
 * search pattern is judged separately, from its parse tree.
 */
#include "core/replace/replacement_text.h"

#include <QString>

#include "regex/encoding.h"
#include "regex/pattern_parser.h"

namespace gleaner {
namespace {

// Text is added to an open text piece where there is one, so "a$$b" is the single piece "a$b" and
// is capitalised as "A$b", not "A$B".
void AddText(std::vector<ReplacementPiece>& pieces, std::string_view text) {
  if (pieces.empty() || pieces.back().kind != ReplacementPiece::Kind::Text) {
    pieces.push_back({ReplacementPiece::Kind::Text, {}});
  }
  pieces.back().text.append(text);
}

enum class CaseForm { Lower, Upper, Capitalised, Other };

// Characters that are not letters are passed over, so "2Foo" is Capitalised. The order of the
// tests decides short matches: "F" has no lower-case letter and is Upper. "fooBar" is Other.
// Letters of a script without case count as Lower.
CaseForm FormOf(const QString& match) {
  bool anyLetter = false, anyUpper = false, anyLower = false, laterUpper = false;
  bool firstLetterUpper = false;
  for (qsizetype i = 0; i < match.size(); ++i) {
    const QChar c = match.at(i);
    if (!c.isLetter()) continue;
    const bool upper = c.isUpper();
    const bool lower = c.isLower();
    if (!anyLetter) {
      firstLetterUpper = upper;
    } else if (upper) {
      laterUpper = true;
    }
    anyLetter = true;
    anyUpper = anyUpper || upper;
    anyLower = anyLower || lower;
  }
  if (!anyLetter) return CaseForm::Other;
  if (!anyUpper) return CaseForm::Lower;
  if (!anyLower) return CaseForm::Upper;
  if (firstLetterUpper && !laterUpper) return CaseForm::Capitalised;
  return CaseForm::Other;
}

}  // namespace

Replacement ParseReplacement(std::string_view typed, bool preserveCase) {
  Replacement parsed;
  parsed.preserveCase = preserveCase;
  for (size_t i = 0; i < typed.size(); ++i) {
    const char c = typed[i];
    // At the last character next is NUL, which completes no pair, so a trailing "$" or "\" falls
    // through to plain text.
    const char next = i + 1 < typed.size() ? typed[i + 1] : '\0';
    if ((c == '$' || c == '\\') && next >= '1' && next <= '9') {
      parsed.pieces.clear();
      parsed.error = std::string("The replacement text cannot use \"") + c + next +
                     "\": the search syntax has no groups, so only $0 (the whole match) can be put back.";
      return parsed;
    }
    if (c == '$' && next == '0') {
      parsed.pieces.push_back({ReplacementPiece::Kind::WholeMatch, {}});
    } else if (c == '$' && next == '$') {
      AddText(parsed.pieces, "$");
    } else if (c == '\\' && next == 'n') {
      parsed.pieces.push_back({ReplacementPiece::Kind::LineBreak, {}});
    } else if (c == '\\' && next == 't') {
      AddText(parsed.pieces, "\t");
    } else if (c == '\\' && next == '\\') {
      AddText(parsed.pieces, "\\");
    } else {
      // Goes byte by byte, which keeps UTF-8 whole: the bytes of a longer character are never "$"
      // or "\", and they land in the same piece.
      AddText(parsed.pieces, typed.substr(i, 1));
      continue;
    }
    // Steps over the second character of a pair. Two backslashes and an "n" thus give a backslash
    // and the letter, not a line break.
    ++i;
  }
  return parsed;
}

std::string Replacement::Expand(std::string_view match, std::string_view lineBreak) const {
  std::string out;
  for (const ReplacementPiece& piece : pieces) {
    switch (piece.kind) {
      case ReplacementPiece::Kind::Text:
        // The typed text alone is cased, each piece by itself: for the match "Foo", "my$0bar"
        // gives "MyFooBar".
        out += preserveCase ? CasedLike(match, piece.text) : piece.text;
        break;
      case ReplacementPiece::Kind::WholeMatch: out.append(match); break;
      case ReplacementPiece::Kind::LineBreak: out.append(lineBreak); break;
    }
  }
  return out;
}

std::string CasedLike(std::string_view match, std::string_view text) {
  const QString typed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QString cased;
  switch (FormOf(QString::fromUtf8(match.data(), static_cast<qsizetype>(match.size())))) {
    case CaseForm::Lower: cased = typed.toLower(); break;
    case CaseForm::Upper: cased = typed.toUpper(); break;
    case CaseForm::Capitalised: {
      cased = typed.toLower();
      // The first letter is raised, not the first character: "(old) NAME" becomes "(Old) name".
      for (qsizetype i = 0; i < cased.size(); ++i) {
        if (!cased.at(i).isLetter()) continue;
        cased = cased.left(i) + cased.mid(i, 1).toUpper() + cased.mid(i + 1);
        break;
      }
      break;
    }
    case CaseForm::Other: return std::string(text);
  }
  return cased.toStdString();
}

std::string RefusalOfSearch(std::string_view pattern) {
  rx::PatternTree tree;
  std::string error;
  // A pattern that does not parse is refused too, with the parser's own error.
  if (!rx::ParsePattern(pattern, rx::ResolvedEncoding() == rx::Encoding::Utf8, tree, &error)) return error;
  for (const rx::Alternative& alternative : tree.alternatives) {
    if (alternative.terms.size() > 1) {
      return "Replace cannot work with a search that uses '&': it finds lines that hold several texts, "
             "not one stretch of text to replace. Search for one of the texts alone.";
    }
  }
  return {};
}

}  // namespace gleaner
