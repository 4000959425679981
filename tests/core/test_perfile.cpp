// What the per-file search promises: the file-kind test on the first bytes,
// archives collected or passed over, the Text and Binary boxes, the counts
// (matching lines for text, single matches for binary, block-wise reading
// that counts exactly like one search over the whole file), the row values,
// and that files it cannot use are passed over without harm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/without_file_overrides.h"
#include "core/search/binary_count.h"
#include "core/search/perfile.h"
#include "core/search/result_row.h"
#include "fixture.h"
#include "regex/ygrep.h"

using namespace gleaner;
using gleaner::fixture::LocalTime;
using gleaner::fixture::TempFolder;

namespace {

// Sets what each search needs and leaves the rest at its defaults. The tests below count on those
// defaults to search text and binary files alike.
FileSearchOptions Options(const std::string& pattern) {
  FileSearchOptions o;
  o.pattern = pattern;
  o.dateTimeFormat = "dd/mm/yy  h:mm";
  return o;
}

// One Handle call, remembering whether the file counted as searched.
struct Handled {
  FileResult result;
  // Stays false unless the searcher calls back, which tells a file searched without a match from
  // one passed over.
  bool searched = false;
};

// The callback given to the searcher is its notice that the file counts as searched, and it must
// name the path that was asked for. It refers to the local result, so it is good only during this
// call.
Handled Handle(FileSearcher& searcher, const std::string& path, const FileSearchOptions& options) {
  Handled h;
  h.result = searcher.Handle(path, options, [&](const std::string& p) {
    EXPECT_EQ(p, path);
    h.searched = true;
  });
  return h;
}

// The count of one memory search over the whole text, the rule the
// block-wise count must reproduce.
int64_t WholeTextCount(std::string text, const std::string& pattern, int maxMatchLen, bool caseSensitive = false) {
  // The text is a copy because it is changed in place. NULs, and the two WordPerfect bytes where
  // the signature opens the text, must be replaced before the search, as the counter does for a
  // file.
  SanitizeBinaryText(text.data(), text.size(), text.rfind("\xFFWPC", 0) == 0);
  RGrepBlock block;
  EXPECT_EQ(CompileRGrep(pattern, caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase, block), 0) << pattern;
  int64_t count = 0;
  const char* at = text.data();
  while (RGrep(text, at, block) == 1) {
    // A match over the limit is not counted, yet the search still goes on behind it. With a limit
    // of 300, a match of 402 bytes followed by " axz" gives 1 for a[x]*z.
    if (block.matchEnd - block.matchStart <= maxMatchLen) ++count;
    // Going on from the match's end keeps matches from overlapping: "needleneedle" holds two.
    at = block.matchEnd;
  }
  return count;
}

// ---------------------------------------------------------------- the kind

struct KindCase {
  const char* what;
  // A string with its own length, since some cases contain a NUL that would end a plain C string.
  std::string bytes;
  FileKind kind;
};

TEST(PerFileKind, FirstHundredBytesDecide) {
  const std::string letters38(38, 'x');
  // Tab, line feed and carriage return are the control bytes that leave a file text. The other
  // ones tried here make it binary, while bytes from 0x80 up do not, so a signed char must not be
  // compared as a negative number.
  const KindCase cases[] = {
      {"40 bytes of letters ending CR LF", letters38 + "\r\n", FileKind::Text},
      {"tabs, line feeds, carriage returns", "a\tb\nc\rd", FileKind::Text},
      {"empty", "", FileKind::Text},
      {"high bytes", "caf\xE9 \xFF\x80", FileKind::Text},
      {"form feed", "page one\fpage two", FileKind::Binary},
      {"NUL", std::string("a\0b", 3), FileKind::Binary},
      {"escape", "\x1B[0m", FileKind::Binary},
      {"byte 31", "\x1F", FileKind::Binary},
  };
  for (const KindCase& c : cases) EXPECT_EQ(KindOfFirstBytes(c.bytes), c.kind) << c.what;

  TempFolder d;
  FileSearcher searcher;
  // The NUL sits at offset 100, one past the bytes looked at, and the form feed below at offset
  // 99, the last of them. Together they pin the boundary on both sides.
  const std::string lateNul = std::string(100, 'a') + std::string(1, '\0') + "a";
  const std::string earlyFeed = std::string(99, 'a') + "\f";
  const std::pair<std::string, const char*> files[] = {
      {lateNul, "T"},   // a NUL after the first 100 bytes is not looked at
      {earlyFeed, "B"},  // byte 100 still is
  };
  for (const auto& [content, type] : files) {
    // The pattern "a" occurs in both files, so each gives a row whose Type can be read.
    const Handled h = Handle(searcher, d.Write("f", content), Options("a"));
    ASSERT_EQ(h.result.outcome, FileOutcome::Matched);
    EXPECT_EQ(h.result.row.Type, type);
  }
}

TEST(PerFileKind, WordPerfectAndZipNames) {
  // All four signature bytes must be there, in order and at the start: three of them, or the same
  // four in another order, are not enough.
  EXPECT_TRUE(IsWordPerfect("\xFFWPC\x10\x00"));
  EXPECT_FALSE(IsWordPerfect("\xFFWP"));
  EXPECT_FALSE(IsWordPerfect("WPC\xFF"));
  // The test looks at the end of the path, dot included and letter case ignored. A folder named
  // a.zip does not make the file below it an archive, and a bare "zip" has no extension.
  const std::pair<const char*, bool> zips[] = {
      {"/a/b.zip", true}, {"/a/B.ZIP", true}, {"/a/b.Zip", true}, {"/a/.zip", true},
      {"/a/b.zipx", false}, {"/a/bzip", false}, {"/a.zip/b", false}, {"zip", false},
  };
  for (const auto& [path, zip] : zips) EXPECT_EQ(HasZipExtension(path), zip) << path;
}

// ----------------------------------------------------- archives and boxes

// Every byte value, at every offset of the vectorised loop and its tail:
// only NUL changes (to 1) and, in a WordPerfect text, 0x80 and 0xCF (to a
// space); bytes from 0x80 up are not taken for negative ones.
TEST(PerFileKind, SanitizingChangesOnlyNulsAndWordPerfectBytes) {
  for (const bool wordPerfect : {false, true}) {
    // Lengths rise one by one up to 16 and then in growing steps, 19 by the time they reach 288,
    // so short tails are covered closely without trying each length up to 300.
    for (size_t length = 0; length <= 300; length += 1 + length / 16) {
      std::string text(length, '\0');
      // 37 is odd, so any 256 neighbouring offsets go through each byte value once. Adding the
      // length shifts the pattern, which brings a value to different offsets from one length to
      // the next.
      for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>((i * 37 + length) % 256);
      std::string want = text;
      for (char& c : want) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) c = '\1';
        if (wordPerfect && (b == 0x80 || b == 0xCF)) c = ' ';
      }
      SanitizeBinaryText(text.data(), text.size(), wordPerfect);
      ASSERT_EQ(text, want) << "length " << length << (wordPerfect ? ", WordPerfect" : "");
    }
  }
}

TEST(PerFileOutcome, ArchivesAreCollectedOrPassedOverNeverSearched) {
  TempFolder d;
  FileSearcher searcher;
  struct Case {
    const char* name;
    std::string content;
    bool searchZip;
    FileOutcome outcome;
  };
  // The needle is in three of the contents on purpose: a file with a zip name must not fall back
  // to an ordinary search. It is collected when the box is set and the first bytes are those of an
  // archive; otherwise, as with the single byte "P", it is passed over.
  const Case cases[] = {
      {"a.Zip", "PK\x03\x04 needle", true, FileOutcome::ZipCollected},
      {"b.zIP", "not an archive needle", true, FileOutcome::PassedOver},
      {"c.ZIP", "PK\x03\x04 needle", false, FileOutcome::PassedOver},
      {"d.zip", "P", true, FileOutcome::PassedOver},
  };
  for (const Case& c : cases) {
    FileSearchOptions o = Options("needle");
    o.searchZip = c.searchZip;
    const Handled h = Handle(searcher, d.Write(c.name, c.content), o);
    EXPECT_EQ(h.result.outcome, c.outcome) << c.name;
    EXPECT_FALSE(h.searched) << c.name;
  }
}

TEST(PerFileOutcome, TextAndBinaryBoxesActBeforeTheSearch) {
  TempFolder d;
  FileSearcher searcher;
  const std::string text = d.Write("t.txt", "needle\n");
  // The length of 7 is needed because the text starts with a NUL, which would otherwise end it
  // before its first letter.
  const std::string binary = d.Write("b.bin", std::string("\0needle", 7));
  struct Case {
    bool textFiles, binaryFiles;
    bool textSearched, binarySearched;
  };
  const Case cases[] = {
      {true, true, true, true}, {true, false, true, false},
      {false, true, false, true}, {false, false, false, false},
  };
  for (const Case& c : cases) {
    FileSearchOptions o = Options("needle");
    o.textFiles = c.textFiles;
    o.binaryFiles = c.binaryFiles;
    const Handled t = Handle(searcher, text, o);
    const Handled b = Handle(searcher, binary, o);
    // A kind whose box is off is dropped before the callback, so the file does not even count as
    // searched.
    EXPECT_EQ(t.searched, c.textSearched);
    EXPECT_EQ(b.searched, c.binarySearched);
    EXPECT_EQ(t.result.outcome, c.textSearched ? FileOutcome::Matched : FileOutcome::PassedOver);
    EXPECT_EQ(b.result.outcome, c.binarySearched ? FileOutcome::Matched : FileOutcome::PassedOver);
  }
}

TEST(PerFileOutcome, UnusableFilesArePassedOverWithoutHarm) {
  TempFolder d;
  FileSearcher searcher;
  d.Fifo("pipe.txt");  // no writer: a blocking open would hang here
  d.MakeFolder("folder.txt");
  d.Link("missing", "broken.txt");
  const char* names[] = {"pipe.txt", "folder.txt", "broken.txt", "never-made.txt"};
  for (const char* name : names) {
    const Handled h = Handle(searcher, d.Path(name), Options("x"));
    EXPECT_EQ(h.result.outcome, FileOutcome::PassedOver) << name;
    EXPECT_FALSE(h.searched) << name;
  }

  d.Write("real.txt", "x marks the spot\n");
  // The link's target is relative, so the system resolves it from the folder the link is in.
  const Handled viaLink = Handle(searcher, d.Link("real.txt", "link.txt"), Options("x"));
  EXPECT_EQ(viaLink.result.outcome, FileOutcome::Matched);  // a link to a file counts
}

TEST(PerFileOutcome, UnreadableFileIsPassedOver) {
  TempFolder d;
  const fixture::WithoutFileOverrides ordinaryUser;  // the search opens the file on this thread
  // Asked only after the overrides are dropped, so the test is skipped just where a mode of 0
  // still would not keep this user out.
  if (fixture::PermissionBitsAreBypassed(d.Root())) GTEST_SKIP() << "permission bits do not stop this user";
  FileSearcher searcher;
  d.Write("locked.txt", "needle\n");
  d.Chmod("locked.txt", 0);
  const Handled h = Handle(searcher, d.Path("locked.txt"), Options("needle"));
  EXPECT_EQ(h.result.outcome, FileOutcome::PassedOver);
  EXPECT_FALSE(h.searched);
}

// ------------------------------------------------------------- counting

struct CountCase {
  const char* what;
  std::string content;
  std::string pattern;
  bool caseSensitive;
  // The longest match, in bytes, that a binary file still counts.
  int maxMatchLen;
  int32_t count;  // 0: searched, no row
};

TEST(PerFileCount, TextCountsLinesBinaryCountsMatches) {
  // The run is 1 + 400 + 1 = 402 bytes. A limit of 300 leaves it out and a limit of 402 counts it,
  // so the limit itself is still allowed.
  const std::string longRun = "a" + std::string(400, 'x') + "z";
  // The same words count differently by kind: two matching lines as text, three matches once a
  // byte 1 in front makes the file binary. Where a literal is split after a hex escape, as in
  // "\x01" "ab", the split keeps the letters a to f from being read as more digits of the escape.
  const CountCase cases[] = {
      {"text: matching lines", "one needle needle\nnone\nNEEDLE\n", "needle", false, 300, 2},
      {"text: case-sensitive", "one needle needle\nnone\nNEEDLE\n", "needle", true, 300, 1},
      {"text: empty file", "", "needle", false, 300, 0},
      {"binary: each match", std::string("\x01needle needle\nNEEDLE", 21), "needle", false, 300, 3},
      {"binary: case-sensitive", std::string("\x01needle needle\nNEEDLE", 21), "needle", true, 300, 2},
      {"binary: behind NULs", std::string("\0\0\0\0needle\0\0", 12), "needle", false, 300, 1},
      {"binary: NUL reads as byte 1, not as an end", std::string("\x01" "ab\0cd", 6), "ab.cd", false, 300, 1},
      {"binary: only match too long", "\x01" + longRun, "a[x]*z", false, 300, 0},
      {"binary: long match still moves the search on", "\x01" + longRun + " axz", "a[x]*z", false, 300, 1},
      {"binary: long enough limit", "\x01" + longRun, "a[x]*z", false, 402, 1},
      {"WordPerfect: 0x80 and 0xCF read as blanks", "\xFFWPC\x01" "ab\x80" "cd\xCF" "ef", "ab cd ef", false, 300, 1},
      {"not WordPerfect: bytes stay", "\xFFWPX\x01" "ab\x80" "cd\xCF" "ef", "ab cd ef", false, 300, 0},
  };
  TempFolder d;
  FileSearcher searcher;
  for (const CountCase& c : cases) {
    FileSearchOptions o = Options(c.pattern);
    o.caseSensitive = c.caseSensitive;
    o.maxMatchLen = c.maxMatchLen;
    const Handled h = Handle(searcher, d.Write("f", c.content), o);
    // Files without a match count as searched too, and so does the empty file.
    EXPECT_TRUE(h.searched) << c.what;
    EXPECT_EQ(h.result.count, c.count) << c.what;
    EXPECT_EQ(h.result.outcome, c.count > 0 ? FileOutcome::Matched : FileOutcome::NoMatch) << c.what;
  }
}

TEST(PerFileCount, AFileWhoseSizeReadsAsZeroIsReadToItsEnd) {
  struct stat st {};
  // The test means something only where a file with contents reports a size of 0. A reader that
  // trusted that size would stop before the first byte.
  if (stat("/proc/self/status", &st) != 0 || st.st_size != 0) {
    GTEST_SKIP() << "no /proc whose files report a size of 0";
  }
  struct Case {
    const char* path;
    const char* pattern;
    bool textFiles, binaryFiles;  // both: the first look comes from the count's first read
    const char* type;
  };
  // Each file is tried with both boxes on and with only its own, since the kind is then found by
  // different reads. The cmdline rows need the test program's command line to contain
  // "core_tests".
  const Case cases[] = {
      {"/proc/self/status", "^Name:", true, true, "T"},
      {"/proc/self/status", "^Name:", true, false, "T"},
      {"/proc/self/cmdline", "core_tests", true, true, "B"},  // NULs between the arguments
      {"/proc/self/cmdline", "core_tests", false, true, "B"},
  };
  FileSearcher searcher;
  for (const Case& c : cases) {
    FileSearchOptions o = Options(c.pattern);
    o.textFiles = c.textFiles;
    o.binaryFiles = c.binaryFiles;
    const Handled h = Handle(searcher, c.path, o);
    EXPECT_TRUE(h.searched) << c.path;
    ASSERT_EQ(h.result.outcome, FileOutcome::Matched) << c.path << " " << c.textFiles << c.binaryFiles;
    // Not an exact number, because the command line may hold the program's name more than once.
    EXPECT_GE(h.result.count, 1) << c.path;
    EXPECT_EQ(h.result.row.Type, c.type) << c.path;
  }
}

// A binary text whose lines are short, long and very long, with matches and
// near-matches everywhere, so block edges cut through all of them.
std::string MixedBinaryText(size_t size, unsigned seed) {
  // The standard fixes the output of mt19937 for a given seed, and the remainders below are plain
  // arithmetic, so a failing text can be built again from its size and seed.
  std::mt19937 random(seed);
  const char* pieces[] = {"needle", "Needle", "need", "le", " ", "\n", "\r\n", "x", "_",
                          "needleneedle", "ab", std::string("\0", 1).c_str(), "\x80", "\xCF"};
  // Byte 1 at the front makes the file binary whatever follows. With the WordPerfect signature
  // before it, it still lies within the first hundred bytes.
  std::string text = "\x01";
  // The last piece may carry the text past the size asked for, so callers go by the length of the
  // result.
  while (text.size() < size) {
    // Of 40 values, 14 pick a piece, 2 a long run of "q" and the other 24 a single letter.
    const unsigned pick = random() % 40;
    if (pick < 14) {
      // Entry 11 stands for the NUL, which is added by count because a C string cannot carry it.
      text += (pick == 11) ? std::string(1, '\0') : std::string(pieces[pick]);
    } else if (pick < 16) {
      text += std::string(random() % 3000, 'q');  // lines longer than small blocks
    } else {
      text += static_cast<char>('a' + random() % 26);
    }
  }
  return text;
}

// Counts FILE (holding CONTENT) with COUNTER and compares with one search
// over the whole text, for every pattern and both limits.
void ExpectBlockCountsLikeWholeText(BinaryMatchCounter& counter, const std::string& file,
                                    const std::string& content, const std::vector<std::string>& patterns,
                                    const std::string& label) {
  // The counter is handed the file's first bytes along with the descriptor, so CONTENT has to be
  // exactly what the file holds.
  const std::string first = content.substr(0, 100);
  for (const std::string& pattern : patterns) {
    // "needle" has 6 bytes, so with a limit of 5 its matches are found but not counted, and with
    // 300 they are. The first limit checks that uncounted matches move the search on alike in both
    // counts.
    for (int maxMatchLen : {5, 300}) {
      RGrepBlock block;
      // A failed assertion leaves this helper, not the test that called it, which goes on with its
      // next file.
      ASSERT_EQ(CompileRGrep(pattern, kRGrepIgnoreCase, block), 0);
      // A newly opened descriptor for each count starts at the file's first byte.
      const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      const int64_t counted = counter.Count(fd, static_cast<int64_t>(content.size()), first,
                                            IsWordPerfect(first), maxMatchLen, block);
      close(fd);
      EXPECT_EQ(counted, WholeTextCount(content, pattern, maxMatchLen))
          << label << " pattern " << pattern << " max " << maxMatchLen;
    }
  }
}

TEST(PerFileCount, BlockWiseCountEqualsTheWholeTextSearch) {
  TempFolder d;
  const std::string text = MixedBinaryText(30000, 7);
  // The same bytes behind the signature: here 0x80 and 0xCF must read as blanks, while in the
  // first file they stay.
  const std::string wordPerfect = "\xFFWPC" + text;
  const std::pair<std::string, std::string> files[] = {{d.Write("mixed.bin", text), text},
                                                       {d.Write("wp.bin", wordPerfect), wordPerfect}};
  // Lines held whole: any pattern, however long its matches.
  const std::vector<std::string> anyPatterns = {
      "needle", "^needle", "needle$", "\\<needle\\>", "e+d", "need|le", "ab&needle", "n[a-z]*e", "q+",
  };
  // Lines cut (held whole only up to 50 bytes): matches shorter than the overlap.
  const std::vector<std::string> shortPatterns = {
      "needle", "^needle", "needle$", "\\<needle\\>", "e+d", "need|le", "\\>le",
  };
  // A block of 7 bytes barely holds "needle", so nearly any match meets an edge. The block of 1
  // MiB takes the whole file of some 30000 bytes at once.
  for (size_t blockSize : {size_t{7}, size_t{100}, size_t{4096}, size_t{1} << 20}) {
    BinaryMatchCounter wholeLines(blockSize);
    // Lines longer than 50 bytes are cut here. The runs of up to 2999 "q" would outgrow any such
    // overlap, which is why "q+" and "n[a-z]*e" are missing from the patterns for this counter.
    BinaryMatchCounter cutLines(blockSize, 50);
    for (const auto& [file, content] : files) {
      // The temporary folder's name is taken off, so labels read the same from run to run.
      const std::string label = "block " + std::to_string(blockSize) + " " + file.substr(d.Root().size());
      ExpectBlockCountsLikeWholeText(wholeLines, file, content, anyPatterns, label + " whole lines");
      ExpectBlockCountsLikeWholeText(cutLines, file, content, shortPatterns, label + " cut lines");
    }
  }
}

TEST(PerFileCount, BinaryFileLargerThanTheBlockCountsLikeOneSearch) {
  // Matches sit right across the 1 MiB block edges, and the middle stretch
  // is one line of several MiB without a line feed.
  std::string text = MixedBinaryText(3 << 20, 11);
  for (size_t edge = size_t{1} << 20; edge < text.size(); edge += size_t{1} << 20) {
    // Three bytes of the word lie before the edge and three after it, so neither block holds the
    // match alone.
    text.replace(edge - 3, 6, "needle");
  }
  // The stretch reaches past the old end, so the text becomes exactly 4000000 bytes and its last
  // line runs to the end of the file. The words set at later edges are overwritten, while the one
  // at 1 MiB stays.
  text.replace(1500000, 2500000, std::string(2500000, 'q'));
  for (size_t at = 1600000; at < 3900000; at += 99991) text.replace(at, 6, "needle");
  TempFolder d;
  const std::string path = d.Write("big.bin", text);
  FileSearcher searcher;
  // In the long line "q+needle" matches from one word to the next, 99991 bytes, far over the
  // limit. Such matches must go uncounted however many blocks they span, while shorter ones before
  // the long line count.
  for (const std::string pattern : {"needle", "\\<needle", "q+needle"}) {
    const Handled h = Handle(searcher, path, Options(pattern));
    EXPECT_EQ(h.result.row.Type, "B");
    // The 300 has to agree with the match limit that Options leaves at its default.
    EXPECT_EQ(h.result.count, WholeTextCount(text, pattern, 300)) << pattern;
  }
}

TEST(PerFileCount, ACancelFlagCutsABinaryCountShortAndLeavesOthersAlone) {
  // The match only past the first blocks, so a count cut short finds none.
  std::string text = std::string(1, '\x01') + "\n";
  while (text.size() < (size_t{2} << 20)) text += std::string(99, 'q') + "\n";
  text += "a needle\n";
  TempFolder d;
  const std::string binary = d.Write("big.bin", text);
  const std::string plain = d.Write("plain.txt", "a needle\n");
  std::atomic<bool> cancel{false};
  FileSearcher searcher;
  // The searcher is given the flag's address, so the flag must outlive it; being declared first,
  // it is destroyed last.
  searcher.SetCancel(&cancel);
  EXPECT_EQ(Handle(searcher, binary, Options("needle")).result.count, 1);
  cancel = true;
  const Handled cut = Handle(searcher, binary, Options("needle"));
  // A count cut short looks like a file without a match, callback included. A caller that needs to
  // tell them apart has to look at the flag itself.
  EXPECT_EQ(cut.result.outcome, FileOutcome::NoMatch);
  EXPECT_TRUE(cut.searched);
  EXPECT_EQ(Handle(searcher, plain, Options("needle")).result.count, 1);  // text has no cancel point
  cancel = false;
  // Nothing of the cancelled count stays behind: with the flag cleared, the same searcher finds
  // the match again.
  EXPECT_EQ(Handle(searcher, binary, Options("needle")).result.count, 1);
}

// ------------------------------------------------------------------ rows

void SetLastWrite(const std::string& path, std::time_t when) {
  // The first entry is the access time and the second the time of the last write; both get whole
  // seconds.
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(PerFileRow, ValuesOfAnOrdinaryFileAndAZipMember) {
  TempFolder d;
  FileSearcher searcher;
  const std::string path = d.Write("dir/Notes.txt", "hit\nmiss\nhit\n");
  // The odd second is chosen for the rounding: 59 must come back as 58. The time is built and
  // shown in local time, so the zone of the machine does not matter.
  SetLastWrite(path, LocalTime(1999, 4, 3, 14, 5, 59));

  FileSearchOptions o = Options("hit");
  o.dateTimeFormat = "mm/dd/yy  h:mmam/pm";
  const Handled plain = Handle(searcher, path, o);
  ASSERT_EQ(plain.result.outcome, FileOutcome::Matched);
  const ResultRow& row = plain.result.row;
  EXPECT_EQ(row.FileName, "Notes.txt");
  // The folder keeps its closing slash, so the path is the folder and the name put together with
  // nothing between.
  EXPECT_EQ(row.Directory, d.Path("dir/"));
  EXPECT_EQ(row.Matches, "2");
  EXPECT_EQ(row.Type, "T");
  // "hit", "miss" and "hit" with their line feeds make 4 + 5 + 4 = 13 bytes.
  EXPECT_EQ(row.Size, "13");
  EXPECT_EQ(row.DateTime, "04/03/99  2:05pm");
  // The unshown time keeps the century; the 2-second rounding as shown.
  EXPECT_EQ(row.WriteTime, std::to_string(LocalTime(1999, 4, 3, 14, 5, 58)));
  EXPECT_EQ(row.ExtractedPath, "");
  EXPECT_EQ(RowFilePath(row), path);
  EXPECT_EQ(RowTitle(row), path);

  o.dateTimeFormat = "";  // before the first activation
  o.searchingZips = true;
  o.currentZip = "/archives/pack.zip";
  const Handled member = Handle(searcher, path, o);
  const ResultRow& zipRow = member.result.row;
  // The same file time as above, now day first and on the 24-hour clock.
  EXPECT_EQ(zipRow.DateTime, "03/04/99  14:05");
  EXPECT_EQ(zipRow.Directory, "/archives/pack.zip");
  // For a zip member the folder column names the archive, so the path of the file on disk has to
  // be carried separately. Opening the row uses that path, while the title shows the archive.
  EXPECT_EQ(zipRow.ExtractedPath, path);
  EXPECT_EQ(RowFilePath(zipRow), path);
  EXPECT_EQ(RowTitle(zipRow), "Notes.txt (in /archives/pack.zip)");
}

TEST(PerFileRow, DerivedPathAndTitle) {
  struct Case {
    ResultRow row;
    const char* path;
    const char* title;
  };
  // The rows are filled by position, so reordering the fields of ResultRow would break them. The
  // seventh value is the extracted path; once it is set, it replaces folder and name as the file
  // path and changes the title to the archive form.
  const Case cases[] = {
      {{"a.txt", "/d/", "1", "T", "1", "", "", "", ""}, "/d/a.txt", "/d/a.txt"},
      {{"m.txt", "/z/p.zip", "1", "T", "1", "", "/t/x/m.txt", "", ""}, "/t/x/m.txt", "m.txt (in /z/p.zip)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowFilePath(c.row), c.path);
    EXPECT_EQ(RowTitle(c.row), c.title);
  }
}

}  // namespace
