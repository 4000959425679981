// Hostile archives met by a search through the window: each one gives the
// "Zip File Error" box or is unpacked harmlessly, nothing lands outside its
// extraction folder, and the run goes on to the next archive.
#include <functional>

#include "platform/extract/zip_fixture.h"
#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

namespace zt = gleaner::ziptest;

// Holds no "abc", and is compared after each archive to show that nothing was written through the
// planted link.
constexpr char kTargetText[] = "untouched\n";

// Goes through a real file, which is removed again, so SCRATCH is free for the next archive that
// is built.
std::string LibzipBytes(const std::string& scratch, const std::vector<zt::LibzipMember>& members) {
  zt::WriteWithLibzip(scratch, members);
  std::string bytes = zt::ReadFile(scratch);
  fs::remove(scratch);
  return bytes;
}

// Stores 1 MiB of 'a' deflated once, then lists it under 300 central names that differ only in the
// name, so about 300 MiB are declared for one small stretch of data.
std::string OverlappingBomb(const std::string& scratch) {
  zt::ComposedZip zip;
  zt::ComposedZip::Entry entry =
      zip.AddLocal("bomb.txt", zt::DeflatedByLibzip(scratch, std::string(size_t{1} << 20, 'a')));
  for (int i = 0; i < 300; ++i) {
    entry.name = "bomb" + std::to_string(i) + ".txt";
    zip.AddCentral(entry);
  }
  return zip.Finish();
}

// The stored text is 16 bytes long but declared as 4; since both headers agree, comparing them
// with each other reveals nothing.
std::string SizeLie() {
  zt::RawData data = zt::Stored("abc abc abc abc\n");
  data.size = 4;  // local header and central entry tell the same lie
  return zt::ComposeSingle("liar.txt", data);
}

// A zip's directory ends the file, so keeping only the first half loses its end record.
std::string Truncated(const std::string& scratch) {
  const std::string whole = LibzipBytes(scratch, {{"cut.txt", std::string(20000, 'x') + "abc\n"}});
  return whole.substr(0, whole.size() / 2);
}

struct HostileArchive {
  const char* what;
  // The archive's bytes; SCRATCH is a free path, TARGET the file a planted
  // link points at.
  std::function<std::string(const std::string& scratch, const std::string& target)> bytes;
  // True demands exactly one box, false none at all.
  bool errorBox;
  // Looked up by plain name in the folders around the extraction folder; empty where the link
  // checks at the end of the loop do the work.
  std::vector<std::string> namesThatMustNotEscape;
};

// The bytes come from functions because the scratch and target paths are known only once the test
// has its tree.
std::vector<HostileArchive> HostileArchives() {
  return {
      {"dot-dot and absolute names",
       [](const std::string& scratch, const std::string&) {
         return LibzipBytes(scratch, {{"../../escape.txt", "abc\n"}, {"/abs.txt", "abc\n"}});
       },
       false,
       {"escape.txt", "abs.txt"}},
      {"backslash names",
       [](const std::string&, const std::string&) {
         return zt::ComposeSingle("..\\..\\back.txt", zt::Stored("abc\n"));
       },
       false,
       {"back.txt"}},
      {"a link member, then a file of its name",
       [](const std::string& scratch, const std::string& target) {
         // If both members were unpacked to one flat lnk.txt, writing the second through the link
         // would change the target.
         return LibzipBytes(scratch, {{"lnk.txt", target, true}, {"sub/lnk.txt", "abc\n"}});
       },
       false,
       {}},
      {"a header that lies about its size",
       [](const std::string&, const std::string&) { return SizeLie(); }, true, {"liar.txt"}},
      {"an overlapping-member bomb",
       [](const std::string& scratch, const std::string&) { return OverlappingBomb(scratch); }, true,
       {"bomb.txt"}},
      {"a truncated archive",
       [](const std::string& scratch, const std::string&) { return Truncated(scratch); }, true,
       {"cut.txt"}},
  };
}

class HostileZipSearchTest : public SearchWindowTest {
 protected:
  HostileZipSearchTest() {
    frm->chkSearchZip->setChecked(true);
    tree.Make("arc");
  }
};

TEST_F(HostileZipSearchTest, EachGivesTheErrorBoxOrUnpacksHarmlesslyAndTheRunGoesOn) {
  const std::string target = Write("target.txt", kTargetText);
  Write("src/good.txt", "abc\n");
  // The prefixes "a-" and "b-" put the good archive after the hostile one, so its row proves that
  // the run survived.
  Zip("src", "../arc/b-good.zip good.txt");
  const std::string hostile = tree.path() + "/arc/a-hostile.zip";
  const std::string good = tree.path() + "/arc/b-good.zip";

  for (const HostileArchive& archive : HostileArchives()) {
    SCOPED_TRACE(archive.what);
    zt::WriteFile(hostile, archive.bytes(tree.path() + "/scratch.zip", target));
    boxes.boxes.clear();

    // Starting in "arc" keeps the loose src/good.txt, which also holds "abc", out of the rows.
    Search("abc", "*.txt", "arc");

    // The run went on: the good archive after the hostile one was searched.
    ASSERT_GE(frm->lstFiles1->RowCount(), 1);
    // A hostile archive may add rows of its own, so only the last row is sure to be the good one.
    const int last = frm->lstFiles1->RowCount() - 1;
    EXPECT_EQ(TextToPath(frm->lstFiles1->Text(last, 0)), "good.txt");
    EXPECT_EQ(TextToPath(frm->lstFiles1->Text(last, 1)), good);
    EXPECT_EQ(Summary().rfind(" Found ", 0), 0u);

    if (archive.errorBox) {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].caption.toStdString(), "Zip File Error");
      // Only the start is compared, leaving the reason after the path open.
      EXPECT_EQ(boxes.boxes[0].text.toStdString().rfind("Error in Zip file: " + hostile, 0), 0u);
    } else {
      EXPECT_TRUE(boxes.boxes.empty());
    }

    const fs::path tempPath = frm->Globals().TempPath;
    for (const std::string& name : archive.namesThatMustNotEscape) {
      SCOPED_TRACE(name);
      for (const fs::path& outside : {tempPath, tempPath.parent_path().parent_path(),
                                      fs::path(tree.path()), fs::path(tree.path()) / "arc"}) {
        EXPECT_FALSE(fs::exists(outside / name)) << outside;
      }
    }
    EXPECT_EQ(zt::ReadFile(target), kTargetText);
    const fs::path link = tempPath / "a-hostile.zip" / "lnk.txt";
    // Also holds when no lnk.txt exists; a regular file of that name is allowed, a link is not.
    EXPECT_FALSE(fs::is_symlink(link));
  }
}

}  // namespace
}  // namespace gleaner::testing
