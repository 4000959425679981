// A backtracking matcher that gives up as early as the pattern allows: once
// a star that cannot cross '/' has met one, no later start can succeed for
// that star, and once the text has run out nothing can.
#include "core/ignore/glob.h"

#include <cctype>

namespace gleaner {
namespace {

// Decides whether a whole text fits a glob pattern of literals, ?, *, **, bracket sets and
// backslash escapes. GlobMatches wraps both views in a Glob and starts From at zero; From walks
// pattern and text in step, hands each '[' to Set and calls itself for what follows a star. The
// results steer that recursion: No lets an enclosing star try its next start, AbortToDoubleStar
// passes up to a star that may cross '/', and AbortAll also ends the loop of a star that gets it.
enum class Match { No, Yes, AbortAll, AbortToDoubleStar };

struct Glob {
  std::string_view p;
  std::string_view t;
  bool pathname;

  // Gives NUL past the end, so look-ahead needs no bounds check; where the pattern's end matters,
  // the index is compared with p.size() instead.
  char P(size_t i) const { return i < p.size() ? p[i] : '\0'; }

  static bool InClass(std::string_view name, unsigned char c) {
    if (name == "alnum") return std::isalnum(c);
    if (name == "alpha") return std::isalpha(c);
    if (name == "blank") return c == ' ' || c == '\t';
    if (name == "cntrl") return std::iscntrl(c);
    if (name == "digit") return std::isdigit(c);
    if (name == "graph") return std::isgraph(c);
    if (name == "lower") return std::islower(c);
    if (name == "print") return std::isprint(c);
    if (name == "punct") return std::ispunct(c);
    if (name == "space") return std::isspace(c);
    if (name == "upper") return std::isupper(c);
    if (name == "xdigit") return std::isxdigit(c);
    return false;
  }

  // The set opening at pi (just past '['), against c; pi is left on the
  // closing ']'. AbortAll for a malformed set.
  Match Set(size_t& pi, unsigned char c) const {
    char pc = P(pi);
    if (pc == '^') pc = '!';
    const bool negated = pc == '!';
    if (negated) pc = P(++pi);
    bool matched = false;
    unsigned char previous = 0;
    // The body runs before the test for ']', so a ']' in first place is a member: "[]a]" takes ']'
    // or 'a'.
    do {
      if (pi >= p.size()) return Match::AbortAll;  // no closing ']'
      if (pc == '\\') {
        if (++pi >= p.size()) return Match::AbortAll;
        pc = p[pi];
        if (c == static_cast<unsigned char>(pc)) matched = true;
      } else if (pc == '-' && previous != 0 && pi + 1 < p.size() && p[pi + 1] != ']') {
        pc = p[++pi];
        if (pc == '\\') {
          if (++pi >= p.size()) return Match::AbortAll;
          pc = p[pi];
        }
        if (c <= static_cast<unsigned char>(pc) && c >= previous) matched = true;
        pc = 0;  // a range's end starts no other range
      } else if (pc == '[' && P(pi + 1) == ':') {
        const size_t start = pi + 2;
        size_t end = start;
        while (end < p.size() && p[end] != ']') ++end;
        if (end >= p.size()) return Match::AbortAll;
        if (end == start || p[end - 1] != ':') {
          // No ":]": a plain '['.
          if (c == '[') matched = true;
          pc = '[';
        } else {
          const std::string_view name = p.substr(start, end - 1 - start);
          static constexpr std::string_view kClasses[] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                                          "lower", "print", "punct", "space", "upper", "xdigit"};
          // An unknown name must be caught here, since InClass would answer false for it just as
          // for a character outside the class.
          bool known = false;
          for (const std::string_view known_name : kClasses) known |= known_name == name;
          if (!known) return Match::AbortAll;
          if (InClass(name, c)) matched = true;
          // Stands on the ']' of ":]", which the step below passes, so that it does not close the
          // set.
          pi = end;
          pc = 0;
        }
      } else if (c == static_cast<unsigned char>(pc)) {
        matched = true;
      }
      // Zero after a range or a class makes a following '-' a plain member: "[a-c-e]" takes a to
      // c, '-' and 'e'.
      previous = static_cast<unsigned char>(pc);
      pc = P(++pi);
    } while (pc != ']');
    // With pathname even a negated set refuses the slash: "a[!b]c" does not match "a/c".
    if (matched == negated || (pathname && c == '/')) return Match::No;
    return Match::Yes;
  }

  Match From(size_t pi, size_t ti) const {
    for (; pi < p.size(); ++pi, ++ti) {
      char pc = p[pi];
      // Only a star can stand for nothing, and a later start would leave even less text.
      if (ti >= t.size() && pc != '*') return Match::AbortAll;
      switch (pc) {
        case '\\':
          if (++pi >= p.size()) return Match::AbortAll;
          pc = p[pi];
          if (t[ti] != pc) return Match::No;
          continue;
        case '?':
          if (pathname && t[ti] == '/') return Match::No;
          continue;
        case '[': {
          ++pi;
          const Match set = Set(pi, static_cast<unsigned char>(t[ti]));
          if (set != Match::Yes) return set;
          continue;
        }
        case '*': {
          bool crossesSlash;
          // With pathname, a run of stars crosses '/' only as a whole path component; in "a**b" it
          // acts as a single star.
          if (P(pi + 1) == '*') {
            const size_t first = pi;
            while (P(pi + 1) == '*') ++pi;
            const char after = P(pi + 1);
            if (!pathname) {
              crossesSlash = true;
            } else if ((first == 0 || p[first - 1] == '/') &&
                       (pi + 1 >= p.size() || after == '/' || (after == '\\' && P(pi + 2) == '/'))) {
              // "**/" may stand for no folder at all: "a/**/b" meets "a/b".
              if (after == '/' && From(pi + 2, ti) == Match::Yes) return Match::Yes;
              crossesSlash = true;
            } else {
              crossesSlash = false;
            }
          } else {
            crossesSlash = !pathname;
          }
          ++pi;
          if (pi >= p.size()) {
            if (!crossesSlash && t.find('/', ti) != std::string_view::npos) return Match::AbortToDoubleStar;
            return Match::Yes;
          }
          if (!crossesSlash && p[pi] == '/') {
            const size_t slash = t.find('/', ti);
            if (slash == std::string_view::npos) return Match::AbortAll;
            ti = slash;
            break;  // the loop's step consumes the slash on both sides
          }
          for (; ti < t.size(); ++ti) {
            const Match rest = From(pi, ti);
            if (rest != Match::No) {
              if (!crossesSlash || rest != Match::AbortToDoubleStar) return rest;
            } else if (!crossesSlash && t[ti] == '/') {
              return Match::AbortToDoubleStar;
            }
          }
          return Match::AbortAll;
        }
        default:
          if (t[ti] != pc) return Match::No;
          continue;
      }
      // Reached from the single star before '/': stand on the slash.
      if (t[ti] != '/') return Match::No;
    }
    // Text left over is No rather than an abort, because an enclosing star may still succeed from
    // a later start.
    return ti >= t.size() ? Match::Yes : Match::No;
  }
};

}  // namespace

bool GlobMatches(std::string_view pattern, std::string_view text, bool pathname) {
  return Glob{pattern, text, pathname}.From(0, 0) == Match::Yes;
}

}  // namespace gleaner
