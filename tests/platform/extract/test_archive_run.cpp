// A search run with "Search Zip files" ticked finds in every archive made
// by the standard tools the same rows as in the same files unpacked by hand,
// each row titled as a member of its archive; archives are told by their
// content, whatever their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "core/files/tree_remove.h"
#include "core/globals/globals.h"
#include "core/search/searchrun.h"
#include "core/text/textutil.h"
#include "platform/extract/unpack_archive.h"
#include "tests/platform/extract/zip_fixture.h"

namespace gleaner {
namespace {

using namespace ziptest;

bool Unpack(const std::string& archive, const std::string& folder) {
  TZipMaster zip;
  bool failed = false;
  zip.ZipFilename = archive;
  zip.ExtrBaseDir = folder;
  zip.OnMessage = [&](int code, const std::string&) { failed |= code != 0; };
  UnpackArchive(zip);
  return !failed;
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

  std::vector<ResultRow> Run(const fs::path& start, const std::string& spec, bool searchZip) {
    std::vector<ResultRow> rows;
    SearchRunHooks hooks;
    hooks.readOptions = [searchZip] {
      LiveOptions live;
      live.searchZip = searchZip;
      return live;
    };
    hooks.rowFound = [&](const ResultRow& row) { rows.push_back(row); };
    hooks.extract = Unpack;
    SearchRun run(globals_, hooks);
    SearchRunInput input;
    input.searchPattern = "needle";
    input.fileSpec = spec;
    input.startDirectory = start.string();
    run.Execute(input);
    return rows;
  }

  MainGlobals globals_;
};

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
    const std::string line = "cd " + ShellQuote(tree.src().string()) + " && A=" + ShellQuote(archive.string()) +
                             " && { " + command + "; } >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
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
