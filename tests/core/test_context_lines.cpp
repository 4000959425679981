// The lines around each match: which lines a file gives with N lines of
// context, where the groups break, and that the matches stay what they were.
#include <gtest/gtest.h>

#include "core/globals/globals.h"
#include "core/results/context_lines.h"
#include "core/results/match_lines.h"
#include "fixture.h"
#include "regex/block_reader.h"

namespace gleaner {
namespace {

using fixture::TempFolder;

// "N|text" for a match, "~N|text" for a context line, "--" where a list
// shows a separator.
std::vector<std::string> Shown(const std::vector<MatchLine>& lines, int context) {
  std::vector<std::string> shown;
  for (size_t at = 0; at < lines.size(); ++at) {
    if (at > 0 && GroupBreakBetween(lines[at - 1], lines[at], context)) shown.push_back("--");
    shown.push_back((lines[at].Context ? "~" : "") + lines[at].LineNumber + "|" + lines[at].Text);
  }
  return shown;
}

// TEXT's characters as UTF-16LE after a byte-order mark (ASCII only).
std::string Utf16le(std::string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char c : text) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

struct ContextCase {
  const char* name;
  std::string content;
  int context;
  int maxMatches;
  bool binary;
  std::vector<std::string> shown;
};

TEST(ContextLines, TheLinesAroundEachMatch) {
  const std::string longLine(kLongestShownLine + 500, 'x');
  const ContextCase cases[] = {
      {"at the file's start and end, the last line without a line end", "hit\n2\n3\n4\n5\n6\n7\nhit", 2, 500, false,
       {"1|hit", "~2|2", "~3|3", "--", "~6|6", "~7|7", "8|hit"}},
      {"overlapping groups are one", "1\nhit\n3\nhit\n5\n6\n7\n", 2, 500, false,
       {"~1|1", "2|hit", "~3|3", "4|hit", "~5|5", "~6|6"}},
      {"touching groups are one", "1\nhit\n3\n4\n5\n6\nhit\n8\n9\n", 2, 500, false,
       {"~1|1", "2|hit", "~3|3", "~4|4", "~5|5", "~6|6", "7|hit", "~8|8", "~9|9"}},
      {"one line between groups still breaks them", "hit\n2\n3\n4\nhit\n", 1, 500, false,
       {"1|hit", "~2|2", "--", "~4|4", "5|hit"}},
      {"CR LF ends a context line as it ends a match", "a\r\nb\r\nhit\r\n\r\nc\r\n", 2, 500, false,
       {"~1|a", "~2|b", "3|hit", "~4|", "~5|c"}},
      {"a decoded file's context is its decoded text", Utf16le("a\r\nhit\r\nb\r\nc\r\n"), 1, 500, false,
       {"~1|a", "2|hit", "~3|b"}},
      {"the match limit counts matching lines only", "a\nhit\nb\nhit\nc\n", 1, 1, false,
       {"~1|a", "2|hit", "~3|b"}},
      {"a huge context line shows its start", "hit\n" + longLine + "\n", 1, 500, false,
       {"1|hit", "~2|" + longLine.substr(0, kLongestShownLine) + "..."}},
      {"0 lists the matches alone", "a\nhit\nb\nc\nhit\n", 0, 500, false, {"2|hit", "5|hit"}},
      {"a binary file has no context", std::string("a\nhit\0b\nc\n", 10), 3, 500, true, {"|a\nhitb\nc\n"}},  // its one line, as without context
  };
  TempFolder d;
  MainGlobals globals;
  InitMainGlobals(globals);
  RemovePrivateTempPath(globals);
  MatchLister lister;
  for (const ContextCase& c : cases) {
    MatchListRequest request;
    request.path = d.Write("file.txt", c.content);
    request.binary = c.binary;
    request.size = static_cast<int64_t>(c.content.size());
    request.pattern = "hit";
    request.binaryChars = globals.BinaryChars;
    request.maxMatches = c.maxMatches;
    request.contextLines = c.context;
    EXPECT_EQ(Shown(lister.List(request), c.context), c.shown) << c.name;
  }
}

// A source that fails after its first block: the matches beyond the text
// read stay, without context.
class FailingSource : public rx::ByteSource {
 public:
  explicit FailingSource(std::string first) : first_(std::move(first)) {}
  ssize_t Read(char* buf, size_t capacity) override {
    if (done_) return -1;
    done_ = true;
    const size_t n = std::min(capacity, first_.size());
    std::copy_n(first_.data(), n, buf);
    return static_cast<ssize_t>(n);
  }

 private:
  std::string first_;
  bool done_ = false;
};

TEST(ContextLines, AReadErrorKeepsEveryMatch) {
  std::vector<MatchLine> matches(2);
  matches[0].LineNumber = "2";
  matches[0].Text = "hit";
  matches[1].LineNumber = "9";
  matches[1].Text = "hit";
  FailingSource source("a\nhit\nb\n");
  EXPECT_EQ(Shown(WithContextLines(matches, source, 1, "..."), 1),
            (std::vector<std::string>{"~1|a", "2|hit", "~3|b", "--", "9|hit"}));
}

}  // namespace
}  // namespace gleaner
