// Text in encodings other than UTF-8: what the detector decides from the
// first bytes, and that a file in UTF-16/32 (with or without a byte-order
// mark), UTF-8 with a mark or a legacy code page is counted, listed and
// marked in the viewer exactly as grep counts and lists its text once iconv
// has converted it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/encoding/decoded_file.h"
#include "core/encoding/legacy_encodings.h"
#include "core/encoding/text_encoding.h"
#include "core/export/export_file.h"
#include "core/globals/globals.h"
#include "core/results/match_lines.h"
#include "core/results/viewer_file.h"
#include "core/search/pattern.h"
#include "core/search/perfile.h"
#include "fixture.h"
#include "regex/utf8.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

using fixture::TempFolder;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

std::string Shell(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed");
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// UTF8 in ENCODING, through the C library's converter.
std::string Encode(const std::string& utf8, const std::string& encoding) {
  iconv_t cd = iconv_open(encoding.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no converter to " + encoding);
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* outp = out.data();
  size_t outLeft = out.size();
  const size_t done = iconv(cd, &in, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) throw std::runtime_error("cannot encode in " + encoding);
  out.resize(out.size() - outLeft);
  return out;
}

struct GrepResult {
  int count = 0;
  std::vector<std::string> lines;  // "N|text", without a CR or a leading mark
};

// What grep finds in FILE once `iconv -c -f ENCODING -t UTF-8` converted it.
GrepResult Grep(const std::string& file, const std::string& encoding, const std::string& word, bool fold,
                bool whole) {
  const std::string options = std::string(fold ? " -i" : "") + (whole ? " -w" : "");
  const std::string convert = "iconv -c -f " + encoding + " -t UTF-8 " + Quoted(file) + " 2>/dev/null";
  GrepResult result;
  result.count = std::stoi(Shell(convert + " | LC_ALL=C.UTF-8 grep -c" + options + " -e " + Quoted(word)));
  const std::string listed = Shell(convert + " | LC_ALL=C.UTF-8 grep -n" + options + " -e " + Quoted(word));
  for (size_t from = 0, end; (end = listed.find('\n', from)) != std::string::npos; from = end + 1) {
    std::string line = listed.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(':');
    std::string text = line.substr(colon + 1);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    result.lines.push_back(line.substr(0, colon) + "|" + text);
  }
  return result;
}

// One fixture: the text of the table below in ENCODING (the converter's
// name), after MARK, with line ends EOL; WORD and ITS UPPER CASE occur in it,
// and EDGEWORD begins with a character whose bytes straddle the decoder's
// first block.
struct Fixture {
  const char* encoding;
  const char* mark;
  const char* eol;
  const char* word;
  const char* upperWord;
  const char* edgeWord;
  const char* legacy;  // the legacy code page chosen; null: the default
  const char* label;   // what the row names
};

const Fixture kFixtures[] = {
    {"UTF-8", "\xEF\xBB\xBF", "\r\n", "ünïcode", "ÜNÏCODE", "𝄞clef", nullptr, "UTF-8 with BOM"},
    {"UTF-16LE", "", "\r\n", "ünïcode", "ÜNÏCODE", "𝄞clef", nullptr, "UTF-16LE"},
    {"UTF-16LE", "\xFF\xFE", "\n", "привет", "ПРИВЕТ", "𝄞clef", nullptr, "UTF-16LE with BOM"},
    {"UTF-16BE", "", "\n", "ünïcode", "ÜNÏCODE", "𝄞clef", nullptr, "UTF-16BE"},
    {"UTF-16BE", "\xFE\xFF", "\r\n", "привет", "ПРИВЕТ", "𝄞clef", nullptr, "UTF-16BE with BOM"},
    {"UTF-32LE", "", "\n", "ünïcode", "ÜNÏCODE", "𝄞clef", nullptr, "UTF-32LE"},
    {"UTF-32LE", "\xFF\xFE", "\r\n", "привет", "ПРИВЕТ", "𝄞clef", nullptr,
     "UTF-32LE with BOM"},
    {"UTF-32BE", "", "\r\n", "ünïcode", "ÜNÏCODE", "𝄞clef", nullptr, "UTF-32BE"},
    {"WINDOWS-1252", "", "\r\n", "ünïcode", "ÜNÏCODE", "café", nullptr, "Windows-1252"},
    {"ISO-8859-1", "", "\n", "ünïcode", "ÜNÏCODE", "déjà", "ISO-8859-1", "ISO-8859-1"},
    {"ISO-8859-2", "", "\n", "żółw", "ŻÓŁW", "łódź", "ISO-8859-2", "ISO-8859-2"},
    {"WINDOWS-1251", "", "\r\n", "привет", "ПРИВЕТ", "жук", "Windows-1251", "Windows-1251"},
    {"KOI8-R", "", "\n", "привет", "ПРИВЕТ", "жук", "KOI8-R", "KOI8-R"},
    {"SHIFT_JIS", "", "\r\n", "日本語", "日本語", "あいう", "Shift_JIS", "Shift_JIS"},
    {"GB18030", "", "\n", "中文", "中文", "汉字", "GB18030", "GB18030"},
    {"BIG5", "", "\r\n", "中文", "中文", "漢字", "Big5", "Big5"},
    {"EUC-KR", "", "\n", "한국어", "한국어", "한글", "EUC-KR", "EUC-KR"},
};

// The mark's bytes (UTF-32LE's ends in NULs, which the table's texts cannot
// hold: its first two bytes stand for it).
std::string MarkOf(const Fixture& f) {
  const std::string_view mark(f.mark);
  if (mark == "\xFF\xFE" && std::string_view(f.encoding) == "UTF-32LE") return std::string("\xFF\xFE\x00\x00", 4);
  return std::string(mark);
}

// The fixture's bytes: a few lines about a needle and WORD, then filler
// lines up to the first block's end, where EDGEWORD's first character is
// cut by it, then more lines.
std::string FixtureBytes(const Fixture& f) {
  const std::string eol = f.eol;
  const std::string head = "first line holds the needle" + eol + f.upperWord + " at the start" + eol +
                           "nothing here" + eol + "NEEDLE and needles and " + f.word + eol + "needles only" +
                           eol + eol;
  const std::string mark = MarkOf(f);
  const size_t unit = Encode("x", f.encoding).size();
  const std::string edge = f.edgeWord;
  const auto lead = static_cast<unsigned char>(edge[0]);
  const size_t leadLength = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  const size_t firstChar = Encode(edge.substr(0, leadLength), f.encoding).size();
  // The edge character starts one unit before the block's end would fit it.
  const size_t target = DecodedFile::kBlockSize - firstChar + unit;
  const size_t before = mark.size() + Encode(head, f.encoding).size();
  size_t fill = (target - before) / unit;
  std::string filler;
  while (fill > 0) {
    const size_t take = std::min<size_t>(fill > 80 + eol.size() ? 80 : fill, fill);
    if (take == fill) {
      filler.append(fill, 'x');
      fill = 0;
    } else {
      filler.append(take - eol.size(), 'x').append(eol);
      fill -= take;
    }
  }
  const std::string tail = edge + " and the needle" + eol + f.word + " needle at the end" + eol + "last " +
                           f.upperWord + eol;
  std::string bytes = mark + Encode(head + filler + tail, f.encoding);
  if (bytes.size() < DecodedFile::kBlockSize) throw std::runtime_error("fixture too short");
  return bytes;
}

class TextEncodings : public ::testing::Test {
 protected:
  void SetUp() override { SetRGrepEncoding(RGrepEncoding::Utf8); }
  void TearDown() override { SetRGrepEncoding(RGrepEncoding::FromLocale); }

  FileResult Count(const std::string& path, const std::string& pattern, bool caseSensitive,
                   const std::string& legacy = std::string(kDefaultLegacyEncoding), bool textOnly = false) {
    FileSearchOptions options;
    options.pattern = pattern;
    options.caseSensitive = caseSensitive;
    options.legacyEncoding = legacy;
    options.binaryFiles = !textOnly;
    return searcher_.Handle(path, options, nullptr);
  }

  std::vector<std::string> List(const std::string& path, const std::string& pattern, bool caseSensitive,
                                const std::string& legacy) {
    MainGlobals globals;
    InitMainGlobals(globals);
    RemovePrivateTempPath(globals);
    MatchListRequest request;
    request.path = path;
    request.pattern = pattern;
    request.caseSensitive = caseSensitive;
    request.maxMatches = 5000;
    request.binaryChars = globals.BinaryChars;
    request.legacyEncoding = legacy;
    std::vector<std::string> lines;
    for (const MatchLine& line : lister_.List(request)) {
      lines.push_back(line.LineNumber + "|" + AsGrepSawIt(line.Text));
    }
    return lines;
  }

  // The viewer's marks as the match list's lines, with the label its
  // caption names.
  std::vector<std::string> Viewed(const std::string& path, const std::string& pattern, bool caseSensitive,
                                  const std::string& legacy, std::string* label = nullptr) {
    ViewerRequest request;
    request.path = path;
    request.maxShownBytes = 1 << 20;
    request.pattern = pattern;
    request.caseSensitive = caseSensitive;
    request.limit = 5000;
    request.legacyEncoding = legacy;
    const ViewerFile file = ReadViewerFile(request);
    if (label != nullptr) *label = file.label;
    std::vector<std::string> lines;
    for (const ViewerMark& mark : file.marks) {
      lines.push_back(std::to_string(mark.line + 1) + "|" + AsGrepSawIt(file.text.substr(mark.offset, mark.length)));
    }
    return lines;
  }

  // grep saw iconv -c's output, which leaves out what is shown as U+FFFD: a
  // decoded U+FFFD, or a byte no UTF-8 sequence holds.
  static std::string AsGrepSawIt(std::string_view shown) {
    std::string text;
    for (size_t at = 0; at < shown.size();) {
      const size_t length = rx::Utf8CharLengthAt(shown, at);
      const bool invalid = length == 1 && static_cast<unsigned char>(shown[at]) >= 0x80;
      if (!invalid && shown.compare(at, 3, "\xEF\xBF\xBD") != 0) text.append(shown, at, length);
      at += length;
    }
    return text;
  }

  FileSearcher searcher_;
  MatchLister lister_;
};

TEST_F(TextEncodings, EveryEncodingCountsAndListsAsGrepOnItsConvertedText) {
  TempFolder d;
  for (const Fixture& f : kFixtures) {
    const std::string legacy = f.legacy ? f.legacy : std::string(kDefaultLegacyEncoding);
    std::string bytes = FixtureBytes(f);
    // A sequence invalid in the encoding, between two words.
    const std::string_view encoding = f.encoding;
    std::string invalid = encoding.starts_with("UTF-16") ? (encoding == "UTF-16LE" ? std::string("\x00\xD8", 2)
                                                                                  : std::string("\xD8\x00", 2))
                          : encoding.starts_with("UTF-32") ? (encoding == "UTF-32LE" ? std::string("\x00\x00\x11\x00", 4)
                                                                                    : std::string("\x00\x11\x00\x00", 4))
                          : encoding == "UTF-8" || encoding == "GB18030" ? std::string("\xFF")
                                                : std::string("\x81");
    if (encoding == "ISO-8859-1" || encoding == "ISO-8859-2" || encoding == "KOI8-R") invalid.clear();
    bytes += Encode("broken ", f.encoding) + invalid + Encode(" needle after it" + std::string(f.eol), f.encoding);
    const std::string path = d.Write(std::string("f-") + f.label + ".txt", bytes);

    struct Search {
      std::string word;
      bool fold;
      bool whole;
    };
    const Search searches[] = {
        {"needle", true, false}, {"needle", false, false}, {"needle", true, true},
        {f.word, true, false},   {f.word, false, true},    {f.edgeWord, false, false},
    };
    for (const Search& s : searches) {
      SCOPED_TRACE(std::string(f.label) + " " + f.eol[0] + " " + s.word + (s.fold ? " folded" : "") +
                   (s.whole ? " whole" : ""));
      const std::string pattern = BuildSearchPattern(s.word, true, s.whole);
      const GrepResult expected = Grep(path, f.encoding, s.word, s.fold, s.whole);
      ASSERT_GT(expected.count, 0);
      const FileResult counted = Count(path, pattern, !s.fold, legacy);
      EXPECT_EQ(counted.count, expected.count);
      EXPECT_EQ(counted.row.Type, "T");
      EXPECT_EQ(counted.row.Encoding, f.label);
      EXPECT_EQ(Count(path, pattern, !s.fold, legacy, true).count, expected.count) << "Text box alone";
      EXPECT_EQ(List(path, pattern, !s.fold, legacy), expected.lines);
      std::string label;
      EXPECT_EQ(Viewed(path, pattern, !s.fold, legacy, &label), expected.lines) << "viewer";
      EXPECT_EQ(label, f.label);
    }
  }
}

TEST_F(TextEncodings, UnicodeIsToldFromTheFirstBytes) {
  struct Case {
    std::string first;
    std::optional<TextEncoding> found;
  };
  const Case cases[] = {
      {"plain ASCII text\r\n", std::nullopt},
      {"", std::nullopt},
      {"\xEF\xBB\xBF", TextEncoding::Utf8Bom},
      {"\xFF\xFE", TextEncoding::Utf16Le},
      {"\xFE\xFF", TextEncoding::Utf16Be},
      {std::string("\xFF\xFE\x00\x00", 4), TextEncoding::Utf32Le},
      {std::string("\x00\x00\xFE\xFF", 4), TextEncoding::Utf32Be},
      {std::string("h\0i\0\t\0\f\0", 8), TextEncoding::Utf16Le},
      {std::string("\0h\0i\0\r\0\n", 8), TextEncoding::Utf16Be},
      {std::string("h\0\0\0i\0\0\0", 8), TextEncoding::Utf32Le},
      {std::string("\0\0\0h\0\0\0i", 8), TextEncoding::Utf32Be},
      // An odd last byte is left to the decoder.
      {std::string("h\0i\0!", 5), TextEncoding::Utf16Le},
      // NULs no pattern explains: binary, as always.
      {std::string("ab\0cdefgh", 9), std::nullopt},
      {std::string("h\0\x01\0", 4), std::nullopt},
      {std::string("\0\0\0\0\0\0\0\0", 8), std::nullopt},
      // Wide CJK text without NULs has no pattern to tell it by.
      {Encode("日本語", "UTF-16LE"), std::nullopt},
      // Mostly CJK, yet with the NULs of its ASCII: still UTF-16.
      {Encode("a日b", "UTF-16LE"), TextEncoding::Utf16Le},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeByFirstBytes(c.first), c.found) << testing::PrintToString(c.first);
  }
}

TEST_F(TextEncodings, TheFirstBlockTellsUtf8FromALegacyCodePage) {
  EXPECT_EQ(TextByFirstBlock("pure ASCII", true), TextEncoding::Utf8);
  EXPECT_EQ(TextByFirstBlock("caf\xC3\xA9", true), TextEncoding::Utf8);
  EXPECT_EQ(TextByFirstBlock("caf\xE9", true), TextEncoding::Legacy);
  // A sequence the block's end cuts is UTF-8 unless the file ends there.
  EXPECT_EQ(TextByFirstBlock("caf\xE2\x82", false), TextEncoding::Utf8);
  EXPECT_EQ(TextByFirstBlock("caf\xE2\x82", true), TextEncoding::Legacy);
  EXPECT_EQ(TextByFirstBlock("\xE9t\xE9", false), TextEncoding::Legacy);
  // Long runs of ASCII around the bytes that decide, as most text has.
  const std::string run(100, 'a');
  EXPECT_EQ(TextByFirstBlock(run + "caf\xC3\xA9" + run + "\xE2\x82\xAC" + run, true), TextEncoding::Utf8);
  EXPECT_EQ(TextByFirstBlock(run + "caf\xC3\xA9" + run + "\xE9" + run, true), TextEncoding::Legacy);
  EXPECT_EQ(TextByFirstBlock(run + run + "\xC0\xAF" + run, true), TextEncoding::Legacy);  // overlong
  EXPECT_EQ(TextByFirstBlock(run + "\xED\xA0\x80" + run, true), TextEncoding::Legacy);   // a surrogate
  // Enough UTF-8 first settles it, whatever stray byte comes later.
  std::string letters;
  for (int k = 0; k < 64; ++k) letters += "\xC3\xA9 ";
  EXPECT_EQ(TextByFirstBlock(run + letters + "\xE9" + run, true), TextEncoding::Utf8);
  EXPECT_EQ(TextByFirstBlock(run + letters.substr(0, 63 * 3) + "\xE9" + run, true), TextEncoding::Legacy);
}

TEST_F(TextEncodings, EdgeFilesAreTextWithoutMatchesOrStayAsTheyWere) {
  TempFolder d;
  const std::string needle = BuildSearchPattern("needle", true, false);
  struct Case {
    const char* name;
    std::string bytes;
    FileOutcome outcome;
    const char* type;
    int count;
  };
  const Case cases[] = {
      {"empty", "", FileOutcome::NoMatch, "", 0},
      {"utf8 mark only", "\xEF\xBB\xBF", FileOutcome::NoMatch, "", 0},
      {"utf16 mark only", "\xFF\xFE", FileOutcome::NoMatch, "", 0},
      {"utf32 mark only", std::string("\x00\x00\xFE\xFF", 4), FileOutcome::NoMatch, "", 0},
      // An odd last byte becomes U+FFFD; the needle before it still counts.
      {"odd last byte", Encode("a needle\n", "UTF-16LE") + "x", FileOutcome::Matched, "T", 1},
      // A mark in the middle (two files joined) is no character: "^" holds.
      {"mark in the middle",
       "\xFF\xFE" + Encode("one\n", "UTF-16LE") + "\xFF\xFE" + Encode("needle\n", "UTF-16LE"),
       FileOutcome::Matched, "T", 1},
      // A whole block of marks decodes to nothing, which is no end of file.
      {"only marks, then text",
       "\xFF\xFE" + [] {
         std::string marks;
         for (int k = 0; k < 40000; ++k) marks += "\xFF\xFE";
         return marks;
       }() + Encode("needle\n", "UTF-16LE"),
       FileOutcome::Matched, "T", 1},
      // NULs without the pattern: binary, counted as ever.
      {"binary", std::string("ab\0cd needle\0", 13), FileOutcome::Matched, "B", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = d.Write(std::string(c.name) + ".txt", c.bytes);
    const FileResult result =
        Count(path, c.name == std::string("mark in the middle") ? "^needle" : needle, false);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.count, c.count);
    EXPECT_EQ(result.row.Type, c.type);
  }
}

TEST_F(TextEncodings, Utf8AndAsciiStayAsTheyAreWhateverTheLegacyChoice) {
  TempFolder d;
  const std::string ascii = d.Write("ascii.txt", "plain needle\n");
  const std::string utf8 = d.Write("utf8.txt", "caf\xC3\xA9 needle\n");
  for (const std::string& path : {ascii, utf8}) {
    const FileResult result = Count(path, "needle", false, "KOI8-R");
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(result.row.Encoding, "");
  }
  // Without a legacy code page, an 8-bit file is searched byte for byte.
  const std::string latin = d.Write("latin.txt", "caf\xE9 needle\n");
  EXPECT_EQ(Count(latin, "caf\xC3\xA9", false).count, 1);
  EXPECT_EQ(Count(latin, "caf\xC3\xA9", false, "").count, 0);
  EXPECT_EQ(Count(latin, "needle", false, "").row.Encoding, "");
  // The chosen page decides what a byte is.
  EXPECT_EQ(Count(latin, "caf\xD0\x98", true, "KOI8-R").count, 1);
}

// Under LC_ALL=C (or env -i, as cron starts programs) the locale's code set
// is ASCII; decoded text still holds its letters, is found by a pattern
// beyond ASCII in either case, and is exported as UTF-8.
TEST_F(TextEncodings, DecodedTextKeepsItsLettersInTheCLocale) {
  const std::string kept = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  SetRGrepEncoding(RGrepEncoding::FromLocale);
  struct Case {
    const char* label;
    std::string bytes;
  };
  const std::string text = "caf\xC3\xA9 au lait\r\nplain\r\n";
  const Case cases[] = {
      {"Windows-1252", Encode(text, "WINDOWS-1252")},
      {"UTF-16LE with BOM", "\xFF\xFE" + Encode(text, "UTF-16LE")},
      {"UTF-16BE", Encode(text, "UTF-16BE")},
      {"UTF-32LE with BOM", std::string("\xFF\xFE\x00\x00", 4) + Encode(text, "UTF-32LE")},
  };
  TempFolder d;
  const std::string legacy(kDefaultLegacyEncoding);
  for (const Case& c : cases) {
    const std::string path = d.Write("cafe.txt", c.bytes);
    const FileResult lower = Count(path, "caf\xC3\xA9", false);
    EXPECT_EQ(lower.count, 1) << c.label;
    EXPECT_EQ(lower.row.Encoding, c.label);
    EXPECT_EQ(Count(path, "CAF\xC3\x89", false).count, 1) << c.label << ": case folded beyond ASCII";
    EXPECT_EQ(Count(path, "caf.", true).count, 1) << c.label << ": one character, not two bytes";
    EXPECT_EQ(List(path, "caf\xC3\xA9", false, legacy), (std::vector<std::string>{"1|caf\xC3\xA9 au lait"}))
        << c.label;

    ExportRequest request;
    request.target = d.Path("out.jsonl");
    request.format = ExportFormat::JsonLines;
    request.rows = {lower.row};
    request.lines.pattern = "caf\xC3\xA9";
    request.lines.legacyEncoding = legacy;
    ASSERT_EQ(WriteExport(request).status, ExportStatus::Written);
    std::ifstream in(request.target, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_NE(written.str().find("\"caf\xC3\xA9 au lait\""), std::string::npos) << c.label << written.str();
    EXPECT_EQ(written.str().find("\\ufffd"), std::string::npos) << c.label;
  }
  std::setlocale(LC_CTYPE, kept.c_str());
}

TEST_F(TextEncodings, TheViewerFindsTheLinesOfTheDecodedText) {
  TempFolder d;
  const std::string path = d.Write("u16.txt", "\xFF\xFE" + Encode("one\r\nStra\xC3\x9F" "e\r\nthree stra\xC3\x9F" "e\r\n", "UTF-16LE"));
  const std::string legacy(kDefaultLegacyEncoding);
  EXPECT_EQ(Viewed(path, "stra\xC3\x9F" "e", false, legacy),
            (std::vector<std::string>{"2|Stra\xC3\x9F" "e", "3|three stra\xC3\x9F" "e"}));
  EXPECT_EQ(Viewed(path, "stra\xC3\x9F" "e", true, legacy), (std::vector<std::string>{"3|three stra\xC3\x9F" "e"}));
}

TEST_F(TextEncodings, StoredLegacyNamesAreOfferedOnesOrTheDefault) {
  EXPECT_EQ(LegacyEncodingChoices().front(), "Windows-1252");
  EXPECT_EQ(KnownLegacyEncoding("koi8-r"), "KOI8-R");
  EXPECT_EQ(KnownLegacyEncoding("EBCDIC-US"), "Windows-1252");
  EXPECT_EQ(KnownLegacyEncoding(""), "Windows-1252");
  // Every offered page has a converter here.
  for (const std::string& name : LegacyEncodingChoices()) {
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << name;
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
}

}  // namespace
}  // namespace gleaner
