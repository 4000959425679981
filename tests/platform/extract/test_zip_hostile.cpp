// Archives are outside input. Each hostile shape below either fails with a
// clear error through OnMessage or unpacks harmlessly; in every case the
// extraction returns, nothing lands outside the extraction folder, a link's
// target is never written, and no partial member is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "platform/extract/extract_codes.h"
#include "tests/platform/extract/zip_fixture.h"

namespace gleaner {
namespace {

using namespace ziptest;
using Names = std::vector<std::string>;

constexpr char kTargetText[] = "untouched";

// The file every planted link points at; it must keep its text.
fs::path Target(const ZipTree& tree) { return tree.root() / "target.txt"; }

struct HostileCase {
  const char* what;
  std::function<fs::path(const ZipTree&)> build;
  std::set<int> errors;  // empty: must unpack without error
  Names left;            // what out holds afterwards
  uint64_t maxBytes = uint64_t{4} << 30;
  uint64_t maxMembers = 100000;
  bool overwrite = true;
};

fs::path Libzip(const ZipTree& tree, const std::vector<LibzipMember>& members) {
  WriteWithLibzip(tree.archive(), members);
  return tree.archive();
}

fs::path Composed(const ZipTree& tree, const std::string& bytes) {
  WriteFile(tree.archive(), bytes);
  return tree.archive();
}

std::string NamesWithoutFilePart() {
  ComposedZip zip;
  for (const char* name : {"", ".", "..", "a/..", "b\\.", "dir/"}) {
    zip.AddCentral(zip.AddLocal(name, Stored("junk")));
  }
  zip.AddCentral(zip.AddLocal("ok.txt", Stored("ok")));
  return zip.Finish();
}

// Local header and central entry tell the same lie, so only counting the
// inflated bytes can catch it.
std::string SizeLie(RawData data, uint32_t declaredSize) {
  data.size = declaredSize;
  return ComposeSingle("liar.txt", data);
}

// Many central entries sharing one deflated member's data.
std::string OverlappingBomb(const RawData& data, int entries) {
  ComposedZip zip;
  ComposedZip::Entry entry = zip.AddLocal("bomb.txt", data);
  for (int i = 0; i < entries; ++i) {
    entry.name = "bomb" + std::to_string(1000 + i) + ".txt";
    zip.AddCentral(entry);
  }
  return zip.Finish();
}

std::string CompressedSizeBeyondFile() {
  ComposedZip zip;
  ComposedZip::Entry entry = zip.AddLocal("big.txt", Stored("tiny"));
  entry.declaredCompressed = 0x7FFFFFFF;
  zip.AddCentral(entry);
  return zip.Finish();
}

std::string WrongCrc() {
  RawData data = Stored("checked data");
  data.crc ^= 0x1;
  return ComposeSingle("crc.txt", data);
}

fs::path RealArchive(const ZipTree& tree) {
  for (int i = 0; i < 4; ++i) {
    WriteFile(tree.src() / ("part" + std::to_string(i) + ".txt"), std::string(20000, 'a' + i));
  }
  tree.Zip(ShellQuote(tree.archive().string()) + " part0.txt part1.txt part2.txt part3.txt");
  return tree.archive();
}

fs::path Truncated(const ZipTree& tree) {
  const std::string whole = ReadFile(RealArchive(tree));
  WriteFile(tree.archive(), whole.substr(0, whole.size() / 2));
  return tree.archive();
}

// Flips bytes inside the first member's compressed data.
fs::path DamagedData(const ZipTree& tree) {
  std::string bytes = ReadFile(RealArchive(tree));
  const size_t dataStart = 30u + Le16(bytes, 26) + Le16(bytes, 28);
  for (size_t i = dataStart + 4; i < dataStart + 12; ++i) bytes[i] = static_cast<char>(~bytes[i]);
  WriteFile(tree.archive(), bytes);
  return tree.archive();
}

fs::path ZipOfOneLink(const ZipTree& tree) {
  fs::create_symlink("../target.txt", tree.src() / "lnk");
  tree.Zip("-y " + ShellQuote(tree.archive().string()) + " lnk");
  return tree.archive();
}

fs::path WithLinkStandingInFolder(const ZipTree& tree) {
  fs::create_symlink(Target(tree), tree.out() / "victim.txt");
  return Libzip(tree, {{"victim.txt", "payload"}});
}

fs::path WithFolderStandingInFolder(const ZipTree& tree) {
  WriteFile(tree.out() / "d" / "keep.txt", "keep");
  return Libzip(tree, {{"d", "payload"}});
}

fs::path Fifo(const ZipTree& tree) {
  const fs::path path = tree.archive("pipe.zip");
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
  return path;
}

const RawData& MegabyteOfA() {
  static const RawData data = [] {
    ZipTree scratch;
    return DeflatedByLibzip(scratch.archive("scratch.zip"), std::string(1 << 20, 'A'));
  }();
  return data;
}

std::vector<HostileCase> HostileCases() {
  using namespace zipcode;
  return {
      {"dot-dot climb",
       [](const ZipTree& t) {
         return Libzip(t, {{"../outside/evil.txt", "evil"}});
       },
       {},
       {"evil.txt"}},
      {"absolute name",
       [](const ZipTree& t) {
         return Libzip(t, {{(t.outside() / "abs.txt").string(), "abs"}});
       },
       {},
       {"abs.txt"}},
      {"backslash climb",
       [](const ZipTree& t) { return Composed(t, ComposeSingle("..\\..\\x", Stored("x"))); },
       {},
       {"x"}},
      {"names with no file part",
       [](const ZipTree& t) { return Composed(t, NamesWithoutFilePart()); },
       {},
       {"ok.txt"}},
      {"link member made by zip -y", ZipOfOneLink, {}, {}},
      {"link member, then a file of its name",
       [](const ZipTree& t) {
         return Libzip(t, {{"lnk", Target(t).string(), true}, {"sub/lnk", "payload"}});
       },
       {},
       {"lnk"}},
      {"link standing in the folder at a member's name",
       WithLinkStandingInFolder,
       {},
       {"victim.txt"}},
      {"link standing in the folder, overwrite off",
       WithLinkStandingInFolder,
       {},
       {"victim.txt ->link"},
       uint64_t{4} << 30,
       100000,
       false},
      {"folder standing at a member's name", WithFolderStandingInFolder, {kWriteFailed}, {"d/"}},
      {"stored member longer than its header says",
       [](const ZipTree& t) { return Composed(t, SizeLie(Stored("0123456789"), 4)); },
       {kCorrupt, kCrc},
       {}},
      {"deflated member declaring 100 bytes",
       [](const ZipTree& t) { return Composed(t, SizeLie(MegabyteOfA(), 100)); },
       {kCorrupt, kCrc},
       {}},
      {"compressed size past the end of the file",
       [](const ZipTree& t) { return Composed(t, CompressedSizeBeyondFile()); },
       {kCorrupt},
       {}},
      {"overlapping-member bomb",
       [](const ZipTree& t) { return Composed(t, OverlappingBomb(MegabyteOfA(), 300)); },
       {kCorrupt},
       {}},
      {"more bytes than the cap",
       [](const ZipTree& t) {
         return Libzip(t, {{"a", std::string(600000, 'a')}, {"b", std::string(600000, 'b')}});
       },
       {kTooLarge},
       {},
       1 << 20},
      {"more members than allowed",
       [](const ZipTree& t) {
         return Libzip(t, {{"a", "a"}, {"b", "b"}, {"c", "c"}});
       },
       {kTooLarge},
       {},
       uint64_t{4} << 30,
       2},
      {"CRC mismatch", [](const ZipTree& t) { return Composed(t, WrongCrc()); }, {kCrc}, {}},
      {"damaged compressed data", DamagedData, {kCorrupt, kCrc}, {}},
      {"truncated archive", Truncated, {kCorrupt}, {}},
      {"empty archive",
       [](const ZipTree& t) { return Composed(t, ComposedZip().Finish()); },
       {},
       {}},
      {"not a zip file",
       [](const ZipTree& t) { return Composed(t, "This is plain text with a .zip name.\n"); },
       {kCorrupt},
       {}},
      {"missing archive",
       [](const ZipTree& t) { return t.archive("absent.zip"); },
       {kCannotOpen},
       {}},
      {"FIFO named like an archive", Fifo, {kCannotOpen}, {}},
  };
}

TEST(ZipHostileArchive, FailsClearlyOrUnpacksHarmlesslyInsideTheFolder) {
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.what);
    ZipTree tree;
    WriteFile(Target(tree), kTargetText);
    const fs::path archive = c.build(tree);

    TZipMaster zip;
    zip.MaxExtractBytes = c.maxBytes;
    zip.MaxMembers = c.maxMembers;
    if (!c.overwrite) zip.ExtrOptions.clear();
    const Messages messages = tree.Extract(zip, archive);

    const std::vector<int> errors = messages.ErrorCodes();
    if (c.errors.empty()) {
      EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : messages.all.back().second);
    } else {
      ASSERT_EQ(errors.size(), 1u) << "the first error ends the extraction";
      EXPECT_TRUE(c.errors.count(errors[0]))
          << "code " << errors[0] << ": " << messages.all.back().second;
      EXPECT_NE(messages.all.back().second.find(archive.string()), std::string::npos)
          << "the message names the archive: " << messages.all.back().second;
    }
    EXPECT_EQ(zip.ErrorCount(), static_cast<int>(errors.size()));
    EXPECT_EQ(tree.OutEntries(), c.left);
    EXPECT_TRUE(tree.OutsideEntries().empty());
    EXPECT_EQ(ReadFile(Target(tree)), kTargetText);
  }
}

TEST(ZipHostileArchive, LinkMembersAreNotCreatedAndSaySo) {
  ZipTree tree;
  TZipMaster zip;
  const Messages messages = tree.Extract(zip, ZipOfOneLink(tree));
  ASSERT_EQ(messages.Codes(), (std::vector<int>{zipcode::kInfo}));
  EXPECT_NE(messages.all[0].second.find("lnk"), std::string::npos) << messages.all[0].second;
}

TEST(ZipHostileArchive, ReplacedLinkLeavesARegularFileWithTheMembersBytes) {
  ZipTree tree;
  WriteFile(Target(tree), kTargetText);
  TZipMaster zip;
  tree.Extract(zip, WithLinkStandingInFolder(tree));

  struct stat st;
  ASSERT_EQ(lstat((tree.out() / "victim.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadFile(tree.out() / "victim.txt"), "payload");
  EXPECT_EQ(ReadFile(Target(tree)), kTargetText);
}

TEST(ZipHostileArchive, FailedMemberKeepsTheFileItWouldHaveReplaced) {
  ZipTree tree;
  WriteFile(tree.out() / "crc.txt", "earlier copy");
  TZipMaster zip;
  const Messages messages = tree.Extract(zip, Composed(tree, WrongCrc()));

  EXPECT_EQ(messages.ErrorCodes(), (std::vector<int>{zipcode::kCrc}));
  EXPECT_EQ(tree.OutEntries(), (Names{"crc.txt"}));
  EXPECT_EQ(ReadFile(tree.out() / "crc.txt"), "earlier copy");
}

TEST(ZipHostileArchive, ExtractionFolderThatIsALinkIsRefused) {
  ZipTree tree;
  const fs::path linkedFolder = tree.root() / "linked";
  fs::create_directory_symlink(tree.outside(), linkedFolder);
  WriteWithLibzip(tree.archive(), {{"a.txt", "a"}});

  TZipMaster zip;
  Messages messages;
  zip.ZipFilename = tree.archive().string();
  zip.ExtrBaseDir = linkedFolder.string();
  zip.OnMessage = [&](int code, const std::string& text) { messages.all.emplace_back(code, text); };

  EXPECT_EQ(zip.Extract(), 0);
  EXPECT_EQ(messages.ErrorCodes(), (std::vector<int>{zipcode::kCannotOpenFolder}));
  EXPECT_TRUE(tree.OutsideEntries().empty());
}

}  // namespace
}  // namespace gleaner
