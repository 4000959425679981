// The extractor's everyday promises: members land flat in the folder,
// members whose flattened names collide are all kept under numbered names,
// the overwrite option decides about files already there, encrypted archives open only
// with their password, and Cancel ends a run from inside OnMessage or, in
// the middle of a big member, from inside OnProgress.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/extract/extract_codes.h"
#include "tests/platform/extract/zip_fixture.h"

namespace gleaner {
namespace {

using namespace ziptest;
using Names = std::vector<std::string>;

TEST(ZipExtract, MembersLandFlatInTheFolderWithoutTheirInnerFolders) {
  ZipTree tree;
  WriteFile(tree.src() / "top.txt", "top\n");
  WriteFile(tree.src() / "deep/er/inner.txt", "inner\n");
  WriteFile(tree.src() / "deep/side.bin", std::string("\0\1\2", 3));
  WriteFile(tree.src() / "deep/empty.txt", "");
  tree.Zip(ShellQuote(tree.archive().string()) + " -r .");

  TZipMaster zip;
  int written = 0;
  const Messages messages = tree.Extract(zip, tree.archive(), &written);

  EXPECT_EQ(written, 4);
  EXPECT_TRUE(messages.ErrorCodes().empty());
  EXPECT_EQ(zip.ErrorCount(), 0);
  EXPECT_EQ(tree.OutEntries(), (Names{"empty.txt", "inner.txt", "side.bin", "top.txt"}));
  EXPECT_EQ(ReadFile(tree.out() / "inner.txt"), "inner\n");
  EXPECT_EQ(ReadFile(tree.out() / "side.bin"), std::string("\0\1\2", 3));
}

TEST(ZipExtract, KeepsTheMembersDate) {
  ZipTree tree;
  WriteFile(tree.src() / "dated.txt", "x");
  const std::string dated = ShellQuote((tree.src() / "dated.txt").string());
  ASSERT_EQ(std::system(("touch -t 200103041530 " + dated).c_str()), 0);
  struct stat original;
  ASSERT_EQ(stat((tree.src() / "dated.txt").c_str(), &original), 0);
  tree.Zip(ShellQuote(tree.archive().string()) + " dated.txt");

  TZipMaster zip;
  tree.Extract(zip, tree.archive());

  struct stat copy;
  ASSERT_EQ(stat((tree.out() / "dated.txt").c_str(), &copy), 0);
  EXPECT_NEAR(static_cast<double>(copy.st_mtime), static_cast<double>(original.st_mtime), 2.0);
}

TEST(ZipExtract, MembersWhoseNamesCollideAfterFlatteningAreAllKept) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> members;  // name, content
    std::vector<std::pair<std::string, std::string>> onDisk;   // sorted by name
    size_t renamed;
  };
  const Case cases[] = {
      {"one name in two folders and in another case",
       {{"a/x.txt", "first"}, {"b/x.txt", "second"}, {"c/X.TXT", "third"}},
       {{"X (3).TXT", "third"}, {"x (2).txt", "second"}, {"x.txt", "first"}},
       2},
      // A numbered name is one no member holds: the real one keeps its own.
      {"a member already named like a numbered one",
       {{"a/x.txt", "first"}, {"b/x.txt", "second"}, {"x (2).txt", "third"}},
       {{"x (2).txt", "third"}, {"x (3).txt", "second"}, {"x.txt", "first"}},
       1},
      {"case collisions beside a real numbered name in a folder",
       {{"A.TXT", "upper"}, {"a.txt", "lower"}, {"sub/a.TXT", "mixed"}, {"sub3/A (2).TXT", "real"}},
       {{"A (2).TXT", "real"}, {"A.TXT", "upper"}, {"a (3).txt", "lower"}, {"a (4).TXT", "mixed"}},
       2},
      // Longer than a file name may be: cut, its extension kept, and searched.
      {"a name over 255 bytes",
       {{"d/" + std::string(300, 'n') + ".txt", "long"}, {"short.txt", "short"}},
       {{std::string(251, 'n') + ".txt", "long"}, {"short.txt", "short"}},
       1},
      {"names without an extension and hidden ones",
       {{"a/README", "1"}, {"b/README", "2"}, {"a/.profile", "3"}, {"b/.profile", "4"}},
       {{".profile", "3"}, {".profile (2)", "4"}, {"README", "1"}, {"README (2)", "2"}},
       2},
      {"one name stored twice",  // composed: no tool writes such an archive
       {{"dup.txt", "one"}, {"dup.txt", "two"}},
       {{"dup (2).txt", "two"}, {"dup.txt", "one"}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZipTree tree;
    ComposedZip composed;
    for (const auto& [name, content] : c.members) {
      composed.AddCentral(composed.AddLocal(name, Stored(content)));
    }
    WriteFile(tree.archive(), composed.Finish());

    TZipMaster zip;
    int written = 0;
    const Messages messages = tree.Extract(zip, tree.archive(), &written);

    EXPECT_EQ(written, static_cast<int>(c.members.size()));
    EXPECT_TRUE(messages.ErrorCodes().empty());
    // Each renamed member says so, with code 0.
    EXPECT_EQ(messages.Codes(), std::vector<int>(c.renamed, zipcode::kInfo));
    Names names;
    for (const auto& [name, content] : c.onDisk) {
      names.push_back(name);
      EXPECT_EQ(ReadFile(tree.out() / name), content) << name;
    }
    EXPECT_EQ(tree.OutEntries(), names);
  }
}

TEST(ZipExtract, OverwriteOptionDecidesAboutAFileAlreadyThere) {
  struct Case {
    bool overwrite;
    const char* expected;
    std::vector<int> codes;
  } const cases[] = {
      {true, "from archive", {}},
      {false, "already here", {zipcode::kInfo}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overwrite ? "overwrite" : "keep");
    ZipTree tree;
    WriteFile(tree.out() / "note.txt", "already here");
    WriteWithLibzip(tree.archive(), {{"note.txt", "from archive"}});

    TZipMaster zip;
    if (!c.overwrite) zip.ExtrOptions.clear();
    const Messages messages = tree.Extract(zip, tree.archive());

    EXPECT_EQ(ReadFile(tree.out() / "note.txt"), c.expected);
    EXPECT_EQ(messages.Codes(), c.codes);
    EXPECT_EQ(tree.OutEntries(), (Names{"note.txt"}));
  }
}

// Without a password an encrypted member is passed over in words, as in the
// other archives, so the rest of the archive is still searched.
TEST(ZipExtract, EncryptedArchiveUnpacksOnlyWithItsPassword) {
  struct Case {
    const char* password;
    std::vector<int> errors;
    Names left;
  } const cases[] = {
      {"sesame", {}, {"secret.txt"}},
      {"wrong", {zipcode::kWrongPassword}, {}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("password \"") + c.password + "\"");
    ZipTree tree;
    WriteFile(tree.src() / "secret.txt", std::string(5000, 's'));
    tree.Zip("-P sesame " + ShellQuote(tree.archive().string()) + " secret.txt");

    TZipMaster zip;
    zip.Password = c.password;
    const Messages messages = tree.Extract(zip, tree.archive());

    EXPECT_EQ(messages.ErrorCodes(), c.errors);
    EXPECT_EQ(zip.ErrorCount(), static_cast<int>(c.errors.size()));
    EXPECT_EQ(tree.OutEntries(), c.left);
    if (!c.errors.empty() || c.left.empty()) {
      const std::string& text = messages.all.back().second;
      EXPECT_NE(text.find(tree.archive().string()), std::string::npos) << text;
      EXPECT_NE(text.find("secret.txt"), std::string::npos) << text;
    }
  }
}

TEST(ZipExtract, CancelFromInsideOnMessageEndsTheRun) {
  ZipTree tree;
  // The link member draws an informative message before any file is written.
  WriteWithLibzip(tree.archive(), {{"lnk", "elsewhere", true}, {"a.txt", "a"}, {"b.txt", "b"}});

  TZipMaster zip;
  zip.ZipFilename = tree.archive().string();
  zip.ExtrBaseDir = tree.out().string();
  int calls = 0;
  zip.OnMessage = [&](int, const std::string&) {
    ++calls;
    zip.Cancel();
  };

  EXPECT_EQ(zip.Extract(), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(tree.OutEntries().empty());

  zip.OnMessage = nullptr;
  EXPECT_EQ(zip.Extract(), 2) << "a cancel ends one run, not the next";
}

TEST(ZipExtract, CancelFromInsideOnProgressStopsInTheMiddleOfAMemberAndLeavesNoPart) {
  ZipTree tree;
  const std::string big(1 << 20, 'x');  // sixteen chunks
  WriteWithLibzip(tree.archive(), {{"a.txt", "a"}, {"big.txt", big}, {"c.txt", "c"}});

  TZipMaster zip;
  zip.ZipFilename = tree.archive().string();
  zip.ExtrBaseDir = tree.out().string();
  int progress = 0;
  Names seenMidway;
  zip.OnProgress = [&] {
    if (++progress == 3) {  // a.txt's one chunk, then two of big.txt's
      seenMidway = tree.OutEntries();
      zip.Cancel();
    }
  };

  EXPECT_EQ(zip.Extract(), 1);
  EXPECT_EQ(progress, 3);
  // The member under way was still a private part, not yet under its name.
  ASSERT_EQ(seenMidway.size(), 2u);
  EXPECT_NE(std::find(seenMidway.begin(), seenMidway.end(), "a.txt"), seenMidway.end());
  EXPECT_EQ(std::find(seenMidway.begin(), seenMidway.end(), "big.txt"), seenMidway.end());
  EXPECT_EQ(tree.OutEntries(), (Names{"a.txt"}));
  EXPECT_EQ(zip.ErrorCount(), 0);

  zip.OnProgress = nullptr;
  EXPECT_EQ(zip.Extract(), 3) << "a cancel ends one run, not the next";
}

// Stop is asked for between members and between blocks, so it ends an
// archive of many members, or one huge member, without unpacking the rest.
TEST(ZipExtract, AStopAskedForEndsTheUnpackingAtTheNextMemberOrBlock) {
  struct Case {
    const char* what;
    std::vector<LibzipMember> members;
    int stopAt;  // the ask that says stop
    int written;
  };
  std::vector<LibzipMember> many;
  for (int n = 0; n < 400; ++n) many.push_back({"m" + std::to_string(n) + ".txt", ""});
  const Case cases[] = {
      // Asked before each member and before each of its blocks.
      {"four hundred empty members", many, 5, 2},
      {"one member of many blocks", {{"big.txt", std::string(8 << 20, 'x')}, {"after.txt", "a"}}, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZipTree tree;
    WriteWithLibzip(tree.archive(), c.members);
    TZipMaster zip;
    zip.ZipFilename = tree.archive().string();
    zip.ExtrBaseDir = tree.out().string();
    int asked = 0;
    zip.StopAsked = [&] {
      // Longer than the interval between asks, so every member and block asks.
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      return ++asked == c.stopAt;
    };
    EXPECT_EQ(zip.Extract(), c.written);
    EXPECT_EQ(asked, c.stopAt);
    EXPECT_EQ(tree.OutEntries().size(), static_cast<size_t>(c.written));  // no part of the member under way
    EXPECT_EQ(zip.ErrorCount(), 0);
    zip.StopAsked = nullptr;
    EXPECT_EQ(zip.Extract(), static_cast<int>(c.members.size())) << "a stop ends one run, not the next";
  }
}

}  // namespace
}  // namespace gleaner
