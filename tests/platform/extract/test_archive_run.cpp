// A search run with "Search Zip files" ticked finds in every archive made
// by the standard tools the same rows as in the same files unpacked by hand,
// each row titled as a member of its archive; archives are told by their
// content, whatever their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ctime>
#include <map>
#include <set>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>

#include "core/files/tree_remove.h"
#include "core/globals/globals.h"
#include "core/search/searchrun.h"
#include "core/text/textutil.h"
#include "platform/extract/unpack_archive.h"
#include "tests/platform/extract/zip_fixture.h"

namespace gleaner {
namespace {

using namespace ziptest;

// Runs COMMAND inside the tree's src, "$A" standing for ARCHIVE.
testing::AssertionResult Made(const ZipTree& tree, const fs::path& archive, const std::string& command) {
  const std::string line = "cd " + ShellQuote(tree.src().string()) + " && A=" + ShellQuote(archive.string()) +
                           " && { " + command + "; } >/dev/null 2>&1";
  if (std::system(line.c_str()) == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << line;
}

// What a row says of its file, leaving out where the file lies.
using Seen = std::tuple<std::string, std::string, std::string, std::string>;

class ArchiveRun : public ::testing::Test {
 protected:
  ArchiveRun() { InitMainGlobals(globals_); }
  ~ArchiveRun() override {
    for (const std::string& folder : globals_.TempFolders) DeleteOnePath(folder);
    RemovePrivateTempPath(globals_);
  }

  // THREADS above one unpacks the archives ahead, as the window does; the
  // archives' errors go to TOLD in the order they are told.
  // FROMDISK leaves the unpacker out: each archive is unpacked whole into
  // its folder and the folder walked, the rows the members searched from
  // memory must equal.
  std::vector<ResultRow> Run(const fs::path& start, const std::string& spec, bool searchZip, int threads = 1,
                             int nested = 0, std::vector<std::string>* told = nullptr, bool fromDisk = false) {
    std::vector<ResultRow> rows;
    SearchRunHooks hooks;
    bool caseTicked = false;
    hooks.readOptions = [searchZip, &caseTicked] {
      LiveOptions live;
      live.searchZip = searchZip;
      live.caseSensitive = caseTicked;
      return live;
    };
    hooks.rowFound = [&](const ResultRow& row) {
      rows.push_back(row);
      caseTicked = caseTickedAtFirstRow_;
    };
    hooks.extract = [told](const std::string& archive, const std::string& folder) {
      TZipMaster zip;
      zip.ZipFilename = archive;
      zip.ExtrBaseDir = folder;
      zip.OnMessage = [&](int code, const std::string& text) {
        if (code == 0) return;
        if (told) told->push_back(text);
        zip.Cancel();
      };
      return UnpackToSearch(zip);
    };
    if (!fromDisk) {
      hooks.unpacker = [] {
        return Unpacker([](const UnpackRequest& request, const std::function<bool()>& stopAsked) {
          return UnpackReporting(ExtractSetup{}, request, stopAsked);
        });
      };
    }
    hooks.unpackedAhead = [this, told](const std::string&, const UnpackReport& report) {
      ++unpackedAhead_;
      for (const auto& [code, text] : report.messages) {
        if (code != 0 && told) told->push_back(text);
      }
      return SearchesWhatWasUnpacked(report);
    };
    SearchRun run(globals_, hooks);
    SearchRunInput input;
    input.searchPattern = "needle";
    input.fileSpec = spec;
    input.startDirectory = start.string();
    input.threads = threads;
    input.nestedArchiveDepth = nested;
    run.Execute(input);
    return rows;
  }

  // Every row's copy stands with its member's bytes (the file of that name
  // under SRC) and the stored time WRITTEN, and nothing else is left in the
  // run's folders: a member that gave no row left no file.
  void ExpectOnlyTheRowsCopies(const std::vector<ResultRow>& rows, const fs::path& src, std::time_t written) {
    std::set<std::string> copies;
    for (const ResultRow& row : rows) {
      if (row.ExtractedPath.empty()) continue;  // a file of the tree itself
      SCOPED_TRACE(row.ExtractedPath);
      copies.insert(row.ExtractedPath);
      struct stat st;
      ASSERT_EQ(stat(row.ExtractedPath.c_str(), &st), 0);
      EXPECT_EQ(st.st_mtime, written);
      fs::path original;
      for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (entry.path().filename() == row.FileName) original = entry.path();
      }
      ASSERT_FALSE(original.empty());
      EXPECT_EQ(ReadFile(row.ExtractedPath), ReadFile(original));
    }
    for (const std::string& folder : globals_.TempFolders) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(copies.count(entry.path().string()), 1u) << entry.path();
      }
    }
  }

  MainGlobals globals_;
  int unpackedAhead_ = 0;  // archives whose unpacking went ahead of the run
  bool caseTickedAtFirstRow_ = false;  // "Case-sensitive" ticked once a row is listed
};

// Every file under ROOT last written at WHEN, so every format stores it whole.
void SetTimes(const fs::path& root, std::time_t when) {
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
  }
}

constexpr std::time_t kStoredTime = 1577836800;  // 2020-01-01 00:00:00 UTC

TEST_F(ArchiveRun, EveryArchiveGivesTheRowsOfItsFilesUnpackedByHand) {
  ZipTree tree;
  WriteFile(tree.src() / "a.txt", "alpha needle\n");
  WriteFile(tree.src() / "sub/b.txt", "needle\nbeta\nneedle needle\n");
  WriteFile(tree.src() / "sub/c.bin", std::string("\x01needle\0needle", 14));
  WriteFile(tree.src() / "none.txt", "nothing here\n");
  const fs::path searched = tree.root() / "searched";
  const std::map<std::string, std::string> archives = {
      {"t.tar", "tar -cf \"$A\" ."},
      {"t.tar.gz", "tar -czf \"$A\" ."},
      {"t.tar.bz2", "tar -cjf \"$A\" ."},
      {"t.tar.xz", "tar -cJf \"$A\" ."},
      {"t.tar.zst", "tar --zstd -cf \"$A\" ."},
      {"backup.tgz.1", "tar -czf \"$A\" ."},
      {"t.7z", "7z a -bd \"$A\" ."},
      {"t.cpio", "find . | cpio -o -H newc > \"$A\""},
      {"t.iso", "genisoimage -quiet -R -o \"$A\" ."},
      {"b.txt.gz", "gzip -c sub/b.txt > \"$A\""},
  };
  for (const auto& [name, command] : archives) {
    const fs::path archive = searched / name;
    fs::create_directories(searched);
    ASSERT_TRUE(Made(tree, archive, command));
  }

  const std::vector<ResultRow> rows = Run(searched, "*.*", true);
  std::map<std::string, std::vector<Seen>> byArchive;
  for (const ResultRow& row : rows) {
    EXPECT_EQ(RowTitle(row), row.FileName + " (in " + row.Directory + ")");
    EXPECT_EQ(fs::path(row.ExtractedPath).filename().string(), row.FileName);
    byArchive[fs::path(row.Directory).filename().string()].emplace_back(row.FileName, row.Matches, row.Type, row.Size);
  }

  // By hand: the same files, flat, as an ordinary search finds them.
  std::vector<Seen> byHand;
  for (const ResultRow& row : Run(tree.src(), "*.*", false)) {
    byHand.emplace_back(row.FileName, row.Matches, row.Type, row.Size);
  }
  std::sort(byHand.begin(), byHand.end());
  ASSERT_EQ(byHand.size(), 3u);
  for (const auto& [name, command] : archives) {
    SCOPED_TRACE(name);
    std::vector<Seen> seen = byArchive[name];
    std::sort(seen.begin(), seen.end());
    if (name == "b.txt.gz") {
      EXPECT_EQ(seen, (std::vector<Seen>{{"b.txt", "2", "T", "26"}}));
    } else {
      EXPECT_EQ(seen, byHand);
    }
  }
}

// Archives unpacked several at once give the rows of one thread, in its
// order, with the same copies and the same errors told: zip, tar.gz, 7z,
// cpio, an archive inside another, two archives of one name, a damaged one.
TEST_F(ArchiveRun, ArchivesUnpackedAtOnceGiveTheRowsOfOneThread) {
  ZipTree tree;
  for (int i = 0; i < 40; ++i) {
    WriteFile(tree.src() / ("f" + std::to_string(i) + ".txt"), std::string(i * 300, 'x') + "\nneedle " + std::to_string(i) + "\n");
  }
  WriteFile(tree.src() / "sub/b.bin", std::string("\x01needle\0needle", 14));
  WriteFile(tree.src() / "none.txt", "nothing to find\n");
  SetTimes(tree.src(), kStoredTime);
  const fs::path searched = tree.root() / "searched";
  fs::create_directories(searched / "deeper");
  const std::vector<std::pair<std::string, std::string>> archives = {
      {"a.zip", "zip -qr \"$A\" ."},
      {"b.tar.gz", "tar -czf \"$A\" ."},
      {"c.7z", "7z a -bd \"$A\" ."},
      {"d.cpio", "find . | cpio -o -H newc > \"$A\""},
      {"deeper/a.zip", "zip -qr \"$A\" f1.txt f2.txt"},
      {"inner.zip", "zip -qr \"$A\" f3.txt sub"},
      {"nest.tar.gz", "tar -czf \"$A\" -C .. searched/inner.zip src/f4.txt"},
      {"damaged.tar.gz", "tar -czf \"$A\" . && head -c $(( $(stat -c %s \"$A\") * 8 / 10 )) \"$A\" > \"$A.cut\" && mv \"$A.cut\" \"$A\""},
      {"e.tar.xz", "tar -cJf \"$A\" f5.txt f6.txt"},
  };
  for (const auto& [name, command] : archives) {
    const fs::path archive = searched / name;
    ASSERT_TRUE(Made(tree, archive, command));
  }
  WriteFile(searched / "plain.txt", "needle\n");

  const auto seen = [](const std::vector<ResultRow>& rows) {
    std::vector<std::vector<std::string>> fields;
    for (const ResultRow& r : rows) {
      fields.push_back({r.FileName, r.Directory, r.Matches, r.Type, r.Size, r.DateTime, r.ExtractedPath, r.Encoding});
    }
    return fields;
  };
  for (const int nested : {0, 1}) {
    SCOPED_TRACE("nested " + std::to_string(nested));
    std::vector<std::string> toldAlone;
    const auto alone = seen(Run(searched, "*.*", true, 1, nested, &toldAlone));
    ASSERT_GT(alone.size(), 100u);
    ASSERT_EQ(toldAlone.size(), 1u);  // the damaged archive
    // Each archive unpacked whole into its folder and the folder walked.
    std::vector<std::string> toldFromDisk;
    const std::vector<ResultRow> fromDisk = Run(searched, "*.*", true, 1, nested, &toldFromDisk, true);
    EXPECT_EQ(seen(fromDisk), alone);
    EXPECT_EQ(toldFromDisk, toldAlone);
    ExpectOnlyTheRowsCopies(fromDisk, tree.src(), kStoredTime);
    for (const int threads : {1, 2, 8}) {
      SCOPED_TRACE("threads " + std::to_string(threads));
      std::vector<std::string> told;
      unpackedAhead_ = 0;
      const std::vector<ResultRow> rows = Run(searched, "*.*", true, threads, nested, &told);
      ExpectOnlyTheRowsCopies(rows, tree.src(), kStoredTime);
      if (threads == 1) continue;
      EXPECT_EQ(seen(rows), alone);
      EXPECT_EQ(told, toldAlone);
      // Archives inside archives keep their turn: those runs unpack as one thread does.
      EXPECT_EQ(unpackedAhead_, nested == 0 ? 9 : 0);
    }
  }
}

// A member too large to be held in memory (larger than every thread's
// share) is unpacked to its file and searched there: whether its size is
// declared (tar, zip) or not (a single gzip file, which outgrows memory
// while it is unpacked), it gives the row it gives from a folder.
TEST_F(ArchiveRun, AMemberLargerThanTheMemoryBudgetIsStillFound) {
  ZipTree tree;
  std::string big;
  const std::string line(99, 'x');
  while (big.size() < (size_t{17} << 20)) big += line + "\n";
  big += "the needle at the end\n";
  WriteFile(tree.src() / "big.txt", big);
  WriteFile(tree.src() / "small.txt", "needle\n");
  WriteFile(tree.src() / "none.txt", "nothing to find\n");
  SetTimes(tree.src(), kStoredTime);
  const fs::path searched = tree.root() / "searched";
  fs::create_directories(searched);
  ASSERT_TRUE(Made(tree, searched / "a.tar.gz", "tar -czf \"$A\" big.txt small.txt none.txt"));
  ASSERT_TRUE(Made(tree, searched / "b.zip", "zip -q \"$A\" small.txt big.txt none.txt"));
  ASSERT_TRUE(Made(tree, searched / "big.txt.gz", "gzip -c big.txt > \"$A\" && touch -d @1577836800 \"$A\""));

  const std::vector<ResultRow> fromDisk = Run(searched, "*.*", true, 1, 0, nullptr, true);
  int bigRows = 0;
  for (const ResultRow& row : fromDisk) {
    if (row.FileName != "big.txt") continue;
    ++bigRows;
    EXPECT_EQ(row.Matches, "1");
    EXPECT_EQ(row.Size, std::to_string(big.size()));
  }
  EXPECT_EQ(bigRows, 3);
  for (const int threads : {1, 8}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const std::vector<ResultRow> rows = Run(searched, "*.*", true, threads);
    ASSERT_EQ(rows.size(), fromDisk.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].FileName, fromDisk[i].FileName);
      EXPECT_EQ(rows[i].Directory, fromDisk[i].Directory);
      EXPECT_EQ(rows[i].Matches, fromDisk[i].Matches);
      EXPECT_EQ(rows[i].Size, fromDisk[i].Size);
      EXPECT_EQ(rows[i].DateTime, fromDisk[i].DateTime);
      EXPECT_EQ(rows[i].ExtractedPath, fromDisk[i].ExtractedPath);
    }
    ExpectOnlyTheRowsCopies(rows, tree.src(), kStoredTime);
  }
}

// Members are held one after another in the same memory: each is read to
// its own end only, whatever a longer one before it left there (a short
// text after one full of matches, an empty one, a short binary file after
// an inner tar, whose signature lies past the short file's end).
TEST_F(ArchiveRun, EachMemberIsReadToItsOwnEndOnly) {
  ZipTree tree;
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "needle " + std::to_string(i) + "\n";
  WriteFile(tree.src() / "a.txt", many);
  WriteFile(tree.src() / "b.txt", "abc\n");
  WriteFile(tree.src() / "c.txt", "");
  WriteFile(tree.src() / "inner/x.txt", std::string(4000, 'y'));
  const std::string line = "cd " + ShellQuote((tree.src() / "inner").string()) + " && tar -cf ../d.tar x.txt";
  ASSERT_EQ(std::system(line.c_str()), 0);
  WriteFile(tree.src() / "e.bin", std::string("\x01needle", 7));
  const fs::path searched = tree.root() / "searched";
  fs::create_directories(searched);
  ASSERT_TRUE(Made(tree, searched / "t.tar.gz", "tar -czf \"$A\" a.txt b.txt c.txt d.tar e.bin"));
  ASSERT_TRUE(Made(tree, searched / "t.zip", "zip -q \"$A\" a.txt b.txt c.txt d.tar e.bin"));

  const auto named = [](const std::vector<ResultRow>& rows) {
    std::vector<std::string> names;
    for (const ResultRow& row : rows) names.push_back(row.FileName + " " + row.Matches + " " + row.Type);
    return names;
  };
  const std::vector<std::string> expected = {"a.txt 2000 T", "e.bin 1 B", "a.txt 2000 T", "e.bin 1 B"};
  EXPECT_EQ(named(Run(searched, "*.*", true, 1, 0, nullptr, true)), expected);
  for (const int threads : {1, 8}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    EXPECT_EQ(named(Run(searched, "*.*", true, threads)), expected);
  }
}

// A box changed while an archive's members are listed: the members after
// it are searched with the box as it is then, as in a folder unpacked
// first, though they were searched ahead with the box as it was.
TEST_F(ArchiveRun, ABoxChangedDuringAnArchiveCountsForTheMembersAfterIt) {
  ZipTree tree;
  WriteFile(tree.src() / "a.txt", "needle\n");
  WriteFile(tree.src() / "b.txt", "NEEDLE\n");
  WriteFile(tree.src() / "c.txt", "needle NEEDLE\n");
  WriteFile(tree.src() / "d.txt", "NEEDLE\n");
  SetTimes(tree.src(), kStoredTime);
  const fs::path searched = tree.root() / "searched";
  fs::create_directories(searched);
  ASSERT_TRUE(Made(tree, searched / "t.tar.gz", "tar -czf \"$A\" d.txt c.txt b.txt a.txt"));
  caseTickedAtFirstRow_ = true;

  const auto named = [](const std::vector<ResultRow>& rows) {
    std::vector<std::string> names;
    for (const ResultRow& row : rows) names.push_back(row.FileName + " " + row.Matches);
    return names;
  };
  const std::vector<std::string> expected = {"a.txt 1", "c.txt 1"};
  EXPECT_EQ(named(Run(searched, "*.*", true, 1, 0, nullptr, true)), expected);
  for (const int threads : {1, 8}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const std::vector<ResultRow> rows = Run(searched, "*.*", true, threads);
    EXPECT_EQ(named(rows), expected);
    ExpectOnlyTheRowsCopies(rows, tree.src(), kStoredTime);
  }
}

std::string Numbered(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "m%02d.txt", i);
  return name;
}

// An archive damaged late gives the rows of every member before the damage,
// and one whose first name begins with the bytes of a byte-order mark is
// still an archive, not a text file.
TEST_F(ArchiveRun, WhatADamagedOrOddArchiveHoldsIsSearched) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& src)> write;
    std::string command;  // "$A" the archive in searched/
    std::function<std::string(std::string)> damage;
    std::vector<std::string> rows;  // the members' rows, in any order
    size_t leastRows = 0;           // or at least this many rows of m01.txt ...
  };
  const auto fifty = [](const fs::path& src) {
    for (int i = 1; i <= 50; ++i) WriteFile(src / Numbered(i), "needle " + std::to_string(i) + "\n");
    // Text that hardly compresses, so a cut near the end leaves most members.
    for (int i = 1; i <= 50; ++i) {
      const std::string line = "head -c 3000 /dev/urandom | base64 >> " + ShellQuote((src / Numbered(i)).string());
      ASSERT_EQ(std::system(line.c_str()), 0);
    }
  };
  const auto bomNamed = [](const std::string& bom) {
    return [bom](const fs::path& src) {
      WriteFile(src / (bom + "a.txt"), "needle\n");
      WriteFile(src / "b.txt", "needle\n");
    };
  };
  const Case cases[] = {
      {"a tar.gz cut at 90%", fifty, "tar -czf \"$A\" m*.txt",
       [](std::string b) { return b.substr(0, b.size() * 9 / 10); }, {}, 40},
      {"a ZIP with an encrypted member and no password",
       [](const fs::path& src) {
         WriteFile(src / "secret.txt", "hidden needle\n");
         WriteFile(src / "open.txt", "open needle\n");
       },
       "zip -q -P sesame \"$A\" secret.txt && zip -q \"$A\" open.txt", nullptr, {"open.txt"}},
      {"a tar whose first name begins with FF FE", bomNamed("\xFF\xFE"), "tar -cf \"$A\" *a.txt b.txt", nullptr,
       {"\xFF\xFE" "a.txt", "b.txt"}},
      {"... with FE FF", bomNamed("\xFE\xFF"), "tar -cf \"$A\" *a.txt b.txt", nullptr, {"\xFE\xFF" "a.txt", "b.txt"}},
      {"a zstd file that opens with a skippable frame (pzstd's)",
       [](const fs::path& src) { WriteFile(src / "a.txt", "needle\n"); }, "pzstd -q -c a.txt > \"$A\"", nullptr,
       {"t.tar"}},
      {"... with EF BB BF", bomNamed("\xEF\xBB\xBF"), "tar -cf \"$A\" *a.txt b.txt", nullptr,
       {"\xEF\xBB\xBF" "a.txt", "b.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZipTree tree;
    c.write(tree.src());
    const fs::path searched = tree.root() / "searched";
    fs::create_directories(searched);
    const fs::path archive = searched / (std::string(c.command).find("zip") == 0 ? "t.zip" : "t.tar.gz");
    ASSERT_TRUE(Made(tree, archive, c.command));
    if (c.damage) WriteFile(archive, c.damage(ReadFile(archive)));

    std::vector<std::string> names;
    for (const ResultRow& row : Run(searched, "*.*", true)) {
      EXPECT_EQ(row.Directory, archive.string()) << row.FileName;
      names.push_back(row.FileName);
    }
    std::sort(names.begin(), names.end());
    if (c.leastRows == 0) {
      std::vector<std::string> expected = c.rows;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names, expected);
    } else {
      EXPECT_GE(names.size(), c.leastRows);
      for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], Numbered(static_cast<int>(i) + 1));
    }
  }
}

// Unticked, an archive is an ordinary (binary) file again, as before.
TEST_F(ArchiveRun, UntickedAnArchiveIsSearchedAsTheFileItIs) {
  ZipTree tree;
  WriteFile(tree.src() / "a.txt", "needle\n");
  const std::string line = "cd " + ShellQuote(tree.src().string()) + " && tar -cf ../t.tar a.txt";
  ASSERT_EQ(std::system(line.c_str()), 0);
  const std::vector<ResultRow> rows = Run(tree.root(), "*.TAR", false);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].FileName, "t.tar");
  EXPECT_EQ(rows[0].Type, "B");
  EXPECT_TRUE(rows[0].ExtractedPath.empty());
}

}  // namespace
}  // namespace gleaner
