// The archives other than ZIP, made by the standard tools, unpack to exactly
// the files that went in (flat, as a ZIP does); hostile ones are held to the
// zip extractor's rules: nothing outside the folder, no links or devices,
// the byte cap, no partial member, a clear error for damage.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>

#include "platform/extract/extract_codes.h"
#include "platform/extract/libarchive/archive_extraction.h"
#include "platform/extract/unpack_archive.h"
#include "tests/platform/extract/zip_fixture.h"

namespace gleaner {
namespace {

using namespace ziptest;
using Names = std::vector<std::string>;

// A failed ASSERT returns from this helper only; the test is marked failed, but its caller goes
// on.
void Shell(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Runs COMMAND inside src; "$A" is the archive's path.
fs::path Made(const ZipTree& tree, const std::string& name, const std::string& command) {
  const fs::path archive = tree.archive(name);
  // The braces run the command in the same shell, so it sees A without an export, and one
  // redirection silences all of it. A command's own > "$A" still wins over that outer redirection.
  Shell("cd " + ShellQuote(tree.src().string()) + " && A=" + ShellQuote(archive.string()) + " && { " +
        command + "; } >/dev/null 2>&1");
  return archive;
}

// Unpacks the archive into the tree's out folder and returns every message with its code, notes
// (code 0) as well as errors. The callbacks hold references to locals, which is sound because they
// are needed only while UnpackArchive runs.
Messages Unpack(const ZipTree& tree, const fs::path& archive, uint64_t maxBytes = uint64_t{4} << 30,
                std::function<void(TZipMaster&)> onProgress = nullptr) {
  TZipMaster zip;
  Messages messages;
  zip.ZipFilename = archive.string();
  zip.ExtrBaseDir = tree.out().string();
  zip.MaxExtractBytes = maxBytes;
  zip.OnMessage = [&](int code, const std::string& text) { messages.all.emplace_back(code, text); };
  // Hooked up only when a test asks for it; the test's function is given the extractor itself so
  // that it can cancel from inside.
  if (onProgress) zip.OnProgress = [&] { onProgress(zip); };
  UnpackArchive(zip);
  return messages;
}

// The files every format in the table holds: nested folders, a binary
// member, a name beyond ASCII.
const std::map<std::string, std::string>& Contents() {
  // The binary member is built with its length, 2 + 6 + 1 + 1 = 10 bytes, because a plain literal
  // would end at the embedded zero byte after 8.
  static const std::map<std::string, std::string> contents = {
      {"a.txt", "alpha needle\n"},
      {"sub/b.txt", "beta\nneedle needle\n"},
      {"sub/deeper/c.bin", std::string("\x01\x02needle\0\x03", 10)},
      {"sub/\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9 needle\n"},
  };
  return contents;
}

void WriteContents(const ZipTree& tree) {
  for (const auto& [name, text] : Contents()) WriteFile(tree.src() / name, text);
}

// One archive to make: the label shown on failure, the archive's file name, and the shell command
// that writes it to "$A" from inside src.
struct FormatCase {
  const char* what;
  const char* name;
  const char* command;
};

// Each format must give the same flat files with the same bytes and no message at all, not even a
// note. The row named backup.tgz.1 has to unpack as a tar although its last suffix names no
// format.
TEST(ArchiveExtract, EveryFormatMadeByItsToolUnpacksToTheFilesThatWentIn) {
  const FormatCase cases[] = {
      {"tar", "t.tar", "tar -cf \"$A\" ."},
      {"tar.gz", "t.tar.gz", "tar -czf \"$A\" ."},
      {"tar.bz2", "t.tbz2", "tar -cjf \"$A\" ."},
      {"tar.xz", "t.txz", "tar -cJf \"$A\" ."},
      {"tar.zst", "t.tar.zst", "tar --zstd -cf \"$A\" ."},
      {"tar.lz4", "t.tar.lz4", "tar -cf - . | lz4 -q > \"$A\""},
      {"named by no suffix", "backup.tgz.1", "tar -czf \"$A\" ."},
      {"7z", "t.7z", "7z a -bd \"$A\" ."},
      {"cpio newc", "t.cpio", "find . | cpio -o -H newc > \"$A\""},
      {"cpio odc", "t.cpio", "find . | cpio -o -H odc > \"$A\""},
      {"cpio binary", "t.cpio", "find . | cpio -o -H bin > \"$A\""},
      {"ISO 9660 with Rock Ridge", "t.iso", "genisoimage -quiet -R -o \"$A\" ."},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh tree for each row: the cpio rows share one archive name, and files left in out by an
    // earlier row would hide a failure.
    ZipTree tree;
    WriteContents(tree);
    const Messages messages = Unpack(tree, Made(tree, c.name, c.command));
    for (const auto& [code, text] : messages.all) ADD_FAILURE() << code << " " << text;
    Names expected;
    for (const auto& [name, text] : Contents()) {
      // Folders are dropped on the way out, so sub/deeper/c.bin is expected as c.bin.
      const std::string flat = fs::path(name).filename().string();
      expected.push_back(flat);
      EXPECT_EQ(ReadFile(tree.out() / flat), text) << flat;
    }
    // The map is ordered by whole path, while the listing of out is compared in order of flat
    // names.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tree.OutEntries(), expected);
  }
}

TEST(ArchiveExtract, ASingleCompressedFileIsOneMemberNamedWithoutItsSuffix) {
  const FormatCase cases[] = {
      {"gzip", "notes.txt.gz", "gzip -c a.txt > \"$A\""},
      {"bzip2", "notes.txt.bz2", "bzip2 -c a.txt > \"$A\""},
      {"xz", "notes.txt.xz", "xz -c a.txt > \"$A\""},
      {"zstd", "notes.txt.zst", "zstd -q -c a.txt > \"$A\""},
      {"lz4", "notes.txt.lz4", "lz4 -q -c a.txt > \"$A\""},
      {"unknown suffix keeps the name", "notes.txt.1", "gzip -c a.txt > \"$A\""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    ZipTree tree;
    WriteFile(tree.src() / "a.txt", "alpha needle\n");
    const Messages messages = Unpack(tree, Made(tree, c.name, c.command));
    EXPECT_TRUE(messages.ErrorCodes().empty());
    const std::string member = RawMemberName(c.name);
    EXPECT_EQ(tree.OutEntries(), Names{member});
    EXPECT_EQ(ReadFile(tree.out() / member), "alpha needle\n");
  }
  // The loop takes its expected name from RawMemberName itself, so these two lines pin that
  // function to literal results: the folder goes, a known suffix goes, and an unknown one such as
  // ".1" stays.
  EXPECT_EQ(RawMemberName("/x/notes.txt.gz"), "notes.txt");
  EXPECT_EQ(RawMemberName("/x/notes.txt.1"), "notes.txt.1");
}

// Flattening makes names collide; every member is still kept.
TEST(ArchiveExtract, MembersFlattenedOntoOneNameAreNumbered) {
  ZipTree tree;
  WriteFile(tree.src() / "a/x.txt", "first");
  WriteFile(tree.src() / "b/x.txt", "second");
  WriteFile(tree.src() / "c/X.TXT", "third");
  // The folders are named in order, so a/x.txt comes first in the archive and gets the plain name.
  const Messages messages = Unpack(tree, Made(tree, "t.tar", "tar -cf \"$A\" a b c"));
  EXPECT_TRUE(messages.ErrorCodes().empty());
  // Names collide regardless of case: X.TXT is the third x.txt. The number goes before the suffix
  // and each member keeps its own spelling. The list is in byte order, where "X" precedes "x" and
  // a space precedes a dot.
  EXPECT_EQ(tree.OutEntries(), (Names{"X (3).TXT", "x (2).txt", "x.txt"}));
  EXPECT_EQ(ReadFile(tree.out() / "x.txt"), "first");
}

// Encrypted members cannot be read without their password: each is passed
// over in words, the rest of the archive is searched.
TEST(ArchiveExtract, EncryptedMembersAreToldAndPassedOver) {
  ZipTree tree;
  WriteFile(tree.src() / "secret.txt", "hidden needle\n");
  const fs::path archive = Made(tree, "s.7z", "7z a -bd -psecret \"$A\" secret.txt");
  WriteFile(tree.src() / "open.txt", "open needle\n");
  // A second run without a password adds open.txt to the same archive, which then holds one
  // encrypted member and one plain one.
  Shell("cd " + ShellQuote(tree.src().string()) + " && 7z a -bd " + ShellQuote(archive.string()) +
        " open.txt >/dev/null");
  const Messages messages = Unpack(tree, archive);
  // Passing over an encrypted member is a note, not an error, so every message must carry code 0,
  // and below at least one of them must speak of encryption.
  for (const auto& [code, text] : messages.all) EXPECT_EQ(code, 0) << text;
  EXPECT_EQ(tree.OutEntries(), Names{"open.txt"});
  bool told = false;
  for (const auto& [code, text] : messages.all) told |= code == 0 && text.find("encrypted") != std::string::npos;
  EXPECT_TRUE(told);
}

// A tar header's size field (octal, 12 bytes at 124) changed, with the
// header's checksum made to match again, so only the data can tell.
std::string WithTarSize(std::string tar, uint64_t size) {
  char field[13];
  // Eleven octal digits and the closing zero byte fill the 12-byte field: 1 << 20 becomes
  // "00004000000". Sizes from 8 GB up would need a twelfth digit and do not fit.
  std::snprintf(field, sizeof field, "%011llo", static_cast<unsigned long long>(size));
  std::memcpy(&tar[124], field, 12);
  // The tar format computes the checksum with its own eight bytes taken as spaces, so they are
  // blanked before the sum is made.
  std::memset(&tar[148], ' ', 8);
  unsigned sum = 0;
  // The bytes are summed as unsigned; with a signed char, bytes from 0x80 up would lower the sum.
  for (size_t i = 0; i < 512; ++i) sum += static_cast<unsigned char>(tar[i]);
  std::snprintf(field, sizeof field, "%06o", sum);
  // Six digits and a zero byte are copied, and the eighth byte keeps the space set above, which is
  // the usual layout. The largest possible sum, 512 * 255 = 130,560, is 377000 in octal, so six
  // digits are enough.
  std::memcpy(&tar[148], field, 7);
  return tar;
}

// One hostile archive and what must come of it. When errors is not empty, exactly one error is
// expected and its code must be in the set; a set of two means either code will do.
struct HostileCase {
  const char* what;
  // Makes the archive inside the tree. It may also leave files in outside(), but these must read
  // "untouched" by the time it returns, since the test checks them after unpacking.
  std::function<fs::path(const ZipTree&)> build;
  std::set<int> errors;  // empty: unpacks without error
  Names left;            // what out holds afterwards
  uint64_t maxBytes = uint64_t{4} << 30;
};

// Replaces the archive with the changed bytes under the same path, and returns that path so that a
// build function can end with this call.
fs::path Rewritten(const fs::path& archive,
                   const std::function<std::string(std::string)>& change) {
  WriteFile(archive, change(ReadFile(archive)));
  return archive;
}

std::vector<HostileCase> HostileCases() {
  using namespace zipcode;
  return {
      {"dot-dot climb",
       [](const ZipTree& t) {
         // The file must exist for tar to pack it, and -P keeps the "../" in its name. Its text is
         // then changed, so a member that climbed out would show by putting "evil" back. The
         // member itself is kept, flat, as evil.txt in out.
         WriteFile(t.outside() / "evil.txt", "evil");
         const fs::path a = Made(t, "t.tar", "tar -cPf \"$A\" ../outside/evil.txt");
         WriteFile(t.outside() / "evil.txt", "untouched");
         return a;
       },
       {},
       {"evil.txt"}},
      {"absolute name",
       [](const ZipTree& t) {
         // The same exchange of texts as above, with a member stored under its full path from the
         // root.
         WriteFile(t.outside() / "abs.txt", "abs");
         const fs::path a = Made(t, "t.tar", "tar -cPf \"$A\" " + ShellQuote((t.outside() / "abs.txt").string()));
         WriteFile(t.outside() / "abs.txt", "untouched");
         return a;
       },
       {},
       {"abs.txt"}},
      {"symbolic link, hard link, FIFO",
       [](const ZipTree& t) {
         WriteFile(t.src() / "a.txt", "a");
         fs::create_symlink("../outside/target.txt", t.src() / "lnk");
         fs::create_hard_link(t.src() / "a.txt", t.src() / "hard.txt");
         EXPECT_EQ(mkfifo((t.src() / "fifo").c_str(), 0600), 0);
         // a.txt is named before hard.txt, so tar stores the data under a.txt and hard.txt as a
         // link to it. Only the member with the data may appear in out.
         return Made(t, "t.tar.gz", "tar -czf \"$A\" a.txt lnk hard.txt fifo");
       },
       {},
       {"a.txt"}},
      {"links in cpio and 7z too",
       [](const ZipTree& t) {
         WriteFile(t.src() / "a.txt", "a");
         fs::create_symlink("../outside/target.txt", t.src() / "lnk");
         // cpio takes the names to pack from its input, one to a line; the doubled backslashes
         // leave the \n for the shell's printf to turn into line ends.
         return Made(t, "t.cpio", "printf 'a.txt\\nlnk\\n' | cpio -o -H newc > \"$A\"");
       },
       {},
       {"a.txt"}},
      {"gzip bomb past the cap",
       [](const ZipTree& t) { return Made(t, "bomb.gz", "head -c 20000000 /dev/zero | tr '\\0' a | gzip > \"$A\""); },
       {kTooLarge},
       {},
       1 << 20},
      {"xz tar bomb past the cap",
       [](const ZipTree& t) {
         // small.txt is packed first and fits under the 1 MB cap; the 20,000,000 zeros after it do
         // not. The finished member stays and nothing of zeros is left.
         WriteFile(t.src() / "small.txt", "small");
         Shell("head -c 20000000 /dev/zero > " + ShellQuote((t.src() / "zeros").string()));
         return Made(t, "t.tar.xz", "tar -cJf \"$A\" small.txt zeros");
       },
       {kTooLarge},
       {"small.txt"},
       1 << 20},
      {"truncated tar.gz",
       [](const ZipTree& t) {
         // Random bytes hardly compress, so half of the archive ends in the middle of the member's
         // data. The part already unpacked must not stay in out.
         Shell("head -c 300000 /dev/urandom > " + ShellQuote((t.src() / "noise").string()));
         const fs::path a = Made(t, "t.tar.gz", "tar -czf \"$A\" noise");
         return Rewritten(a, [](std::string b) { return b.substr(0, b.size() / 2); });
       },
       {kCorrupt},
       {}},
      {"truncated 7z",
       [](const ZipTree& t) {
         // A 7z archive keeps its index at the end, so the cut takes away the list of members
         // itself. Failing to open and being corrupt are both accepted answers.
         Shell("head -c 300000 /dev/urandom > " + ShellQuote((t.src() / "noise").string()));
         const fs::path a = Made(t, "t.7z", "7z a -bd \"$A\" noise");
         return Rewritten(a, [](std::string b) { return b.substr(0, b.size() / 2); });
       },
       {kCorrupt, kCannotOpen},
       {}},
      {"tar member claiming more than it holds",
       [](const ZipTree& t) {
         WriteFile(t.src() / "liar.txt", std::string(1000, 'x'));
         const fs::path a = Made(t, "t.tar", "tar -cf \"$A\" liar.txt");
         // The header now claims 1,048,576 bytes for a member of 1000, and the archive ends long
         // before that. With the checksum made to match, only the missing data gives it away.
         return Rewritten(a, [](std::string b) { return WithTarSize(b, 1 << 20); });
       },
       {kCorrupt},
       {}},
      // The data past the claim read as damaged headers, passed over in words.
      {"tar member claiming less than it holds",
       [](const ZipTree& t) {
         WriteFile(t.src() / "liar.txt", std::string(5000, 'x'));
         const fs::path a = Made(t, "t.tar", "tar -cf \"$A\" liar.txt");
         // With a claim of 10 bytes the reader moves on after one 512-byte block. The other nine
         // blocks of the 5000 bytes then stand where headers are expected.
         return Rewritten(a, [](std::string b) { return WithTarSize(b, 10); });
       },
       {},
       {"liar.txt"}},
      {"plain text is no archive",
       [](const ZipTree& t) {
         WriteFile(t.archive("plain.tar"), "just text\n");
         return t.archive("plain.tar");
       },
       {kCorrupt},
       {}},
  };
}

TEST(ArchiveExtract, HostileArchivesAreHeldToTheRulesOfExtraction) {
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.what);
    ZipTree tree;
    // A marker read back after unpacking: a member that reached it would change its text.
    WriteFile(tree.root() / "target.txt", "untouched");
    const fs::path archive = c.build(tree);
    const Messages messages = Unpack(tree, archive, c.maxBytes);
    const std::vector<int> errors = messages.ErrorCodes();
    if (c.errors.empty()) {
      // gtest evaluates what is streamed only when the check fails, and then there is a message to
      // take, so front() is not called on an empty list.
      EXPECT_TRUE(errors.empty()) << messages.all.front().second;
    } else {
      // Fatal, because the next line reads errors[0].
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(c.errors.count(errors[0]), 1u) << messages.all.back().second;
    }
    EXPECT_EQ(tree.OutEntries(), c.left);
    EXPECT_EQ(ReadFile(tree.root() / "target.txt"), "untouched");
    // Walks whatever is in the folder afterwards, so it catches a file newly made there as well as
    // one overwritten.
    for (const auto& entry : fs::directory_iterator(tree.outside())) {
      EXPECT_EQ(ReadFile(entry.path()), "untouched") << entry.path();
    }
  }
}

// Fifty small members, m01.txt to m50.txt, each a tar block of data.
void WriteFifty(const ZipTree& tree) {
  for (int i = 1; i <= 50; ++i) {
    char name[16];
    // The two digits keep the order by name equal to the order by number; m2.txt would sort after
    // m10.txt. The shell's m*.txt, the listing of out and the expected names all rely on this.
    std::snprintf(name, sizeof name, "m%02d.txt", i);
    WriteFile(tree.src() / name, "needle " + std::to_string(i) + "\n");
  }
}

// The names in ascending order, as the listing of out gives them, without the numbers in missing.
Names FiftyWithout(std::initializer_list<int> missing) {
  Names names;
  for (int i = 1; i <= 50; ++i) {
    if (std::find(missing.begin(), missing.end(), i) != missing.end()) continue;
    char name[16];
    std::snprintf(name, sizeof name, "m%02d.txt", i);
    names.push_back(name);
  }
  return names;
}

// COUNT must lie between 0 and 50, as a larger one would pad the list with empty names. Callers
// that take back() to get the name of member COUNT need at least 1.
Names FirstOfFifty(int count) {
  Names names = FiftyWithout({});
  names.resize(static_cast<size_t>(count));
  return names;
}

// Damage in an archive, and the shapes libarchive reads only when asked as
// it means: every member before the damage is unpacked, a damaged header is
// passed over to the next one, and an error after members were written
// says where what was unpacked ends.
struct DamageCase {
  const char* what;
  std::function<fs::path(const ZipTree&)> build;
  std::set<int> errors;  // empty: unpacks without error
  Names left;            // what out holds afterwards
  std::string toldAfter;  // the error's words on where the damage begins
  // Where the cut falls depends on the compressor: out holds the first
  // members of the fifty, at least this many, and the error names the last.
  int leastOfFifty = 0;
};

std::vector<DamageCase> DamageCases() {
  using namespace zipcode;
  return {
      {"a tar header's checksum zeroed: the member after it is passed over, the rest kept",
       [](const ZipTree& t) {
         WriteFifty(t);
         // ustar gives each of these members one header block and one data block, so member n
         // starts at (n - 1) * 1024. The offsets in these rows depend on it.
         const fs::path a = Made(t, "t.tar", "tar --format=ustar -cf \"$A\" m*.txt");
         return Rewritten(a, [](std::string b) {
           // Offset 1024 is the header of m02.txt, and 148 is its checksum field. Reading must
           // pick up again at m03.txt, at 2048.
           std::memset(&b[1024 + 148], 0, 8);
           return b;
         });
       },
       {},
       FiftyWithout({2}),
       ""},
      {"a folder entry with a nonzero size and its block of data",
       [](const ZipTree& t) {
         WriteFifty(t);
         fs::create_directory(t.src() / "d");
         const fs::path a = Made(t, "t.tar", "tar --format=ustar -cf \"$A\" d m*.txt");
         // d is packed first, so its header is the one at offset 0. It now claims 512 bytes and a
         // block of x follows it; a reader that ignored a folder's size would take that block for
         // the next header.
         return Rewritten(a, [](std::string b) { return WithTarSize(b, 512).insert(512, std::string(512, 'x')); });
       },
       {},
       FiftyWithout({}),
       ""},
      {"a tar cut in half",
       [](const ZipTree& t) {
         WriteFifty(t);
         const fs::path a = Made(t, "t.tar", "tar --format=ustar -cf \"$A\" m*.txt");
         // The cut at 26,300 leaves 25 whole members, the header of m26.txt and 188 bytes of its
         // data block. m26.txt is not expected in out.
         return Rewritten(a, [](std::string b) { return b.substr(0, 25 * 1024 + 700); });
       },
       {kCorrupt},
       FirstOfFifty(25),
       "damaged after member 25 (\"m25.txt\")"},
      {"a tar.gz cut at 90%",
       [](const ZipTree& t) {
         WriteFifty(t);
         // Text that hardly compresses, so the cut falls near 90% of the members.
         for (int i = 1; i <= 50; ++i) {
           // Adds about 4000 characters of base64 to member i, whose name is the last of the first
           // i names.
           Shell("head -c 3000 /dev/urandom | base64 >> " + ShellQuote((t.src() / FirstOfFifty(i).back()).string()));
         }
         const fs::path a = Made(t, "t.tar.gz", "tar -czf \"$A\" m*.txt");
         // The cut should fall near member 45. How near depends on the compressor, so the row asks
         // for at least 40 and leaves the exact names and the error's words to the test.
         return Rewritten(a, [](std::string b) { return b.substr(0, b.size() * 9 / 10); });
       },
       {kCorrupt},
       {},
       "",
       40},
      {"a pax header declaring a size of 99,999,999,999",
       [](const ZipTree& t) {
         WriteFile(t.src() / "a.txt", "a");
         WriteFile(t.src() / "b.txt", "b");
         WriteFile(t.src() / "c.txt", "c");
         // Two members of 1024 bytes each make 2048; head drops the zero blocks that would end the
         // archive there, so the second tar reads on as part of the first. The size claimed for
         // c.txt is far over the default cap of 4 GB, so it is refused as too large and the two
         // before it stay.
         return Made(t, "t.tar",
                     "{ tar --format=ustar -cf - a.txt b.txt | head -c 2048;"
                     " tar --format=pax --pax-option='size:=99999999999' -cf - c.txt; } > \"$A\"");
       },
       {kTooLarge},
       {"a.txt", "b.txt"},
       "after member 2 (\"b.txt\")"},
      {"a ZIP with an encrypted member and no password",
       [](const ZipTree& t) {
         WriteFile(t.src() / "secret.txt", "hidden needle\n");
         WriteFile(t.src() / "open.txt", "open needle\n");
         // The second zip run adds open.txt without a password, so one archive holds both kinds of
         // member.
         return Made(t, "t.zip", "zip -q -P sesame \"$A\" secret.txt && zip -q \"$A\" open.txt");
       },
       {},
       {"open.txt"},
       ""},
      {"a compressed disk image whose first block is zeros is one member",
       [](const ZipTree& t) {
         // A block of zeros is also how a tar ends, so this could be taken for an empty tar. It
         // must come out as one member named after the file without .xz.
         return Made(t, "disk.img.xz", "{ head -c 512 /dev/zero; echo needle; } | xz > \"$A\"");
       },
       {},
       {"disk.img"},
       ""},
      {"a zstd file that opens with a skippable frame (pzstd's)",
       [](const ZipTree& t) {
         WriteFile(t.src() / "a.txt", "alpha needle\n");
         // A skippable frame starts with a different magic number from an ordinary zstd frame, so
         // looking for the ordinary one alone would not recognise this file.
         return Made(t, "a.txt.zst", "pzstd -q -c a.txt > \"$A\"");
       },
       {},
       {"a.txt"},
       ""},
      {"cpio newc: the hard link that carries the data is a file",
       [](const ZipTree& t) {
         WriteFile(t.src() / "a.txt", "linked needle\n");
         fs::create_hard_link(t.src() / "a.txt", t.src() / "hard.txt");
         // In this format the data of linked files goes with the last link packed; the entry for
         // a.txt comes first and is empty. Only hard.txt, which has the bytes, is to be kept.
         return Made(t, "t.cpio", "printf 'a.txt\\nhard.txt\\n' | cpio -o -H newc > \"$A\"");
       },
       {},
       {"hard.txt"},
       ""},
      {"cpio crc likewise",
       [](const ZipTree& t) {
         WriteFile(t.src() / "a.txt", "linked needle\n");
         fs::create_hard_link(t.src() / "a.txt", t.src() / "hard.txt");
         return Made(t, "t.cpio", "printf 'a.txt\\nhard.txt\\n' | cpio -o -H crc > \"$A\"");
       },
       {},
       {"hard.txt"},
       ""},
  };
}

// Checks each row three ways: the codes, the names left in out together with the words of the last
// message, and the content of what was kept.
TEST(ArchiveExtract, DamagedArchivesGiveEveryMemberBeforeTheDamage) {
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.what);
    ZipTree tree;
    const fs::path archive = c.build(tree);
    const Messages messages = Unpack(tree, archive);
    const std::vector<int> errors = messages.ErrorCodes();
    if (c.errors.empty()) {
      for (const auto& [code, text] : messages.all) EXPECT_EQ(code, 0) << text;
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(c.errors.count(errors[0]), 1u) << messages.all.back().second;
    }
    // The conditional yields a temporary string in either case, and the reference keeps it alive
    // to the end of the loop body. Without messages it is empty.
    const std::string& last = messages.all.empty() ? std::string() : messages.all.back().second;
    if (c.leastOfFifty > 0) {
      const int kept = static_cast<int>(tree.OutEntries().size());
      EXPECT_GE(kept, c.leastOfFifty);
      // What was kept must be an unbroken run from m01.txt, and the error must name its last
      // member: 45 files kept call for 'damaged after member 45 ("m45.txt")'.
      EXPECT_EQ(tree.OutEntries(), FirstOfFifty(kept));
      const std::string name = FirstOfFifty(kept).back();
      EXPECT_NE(last.find("damaged after member " + std::to_string(kept) + " (\"" + name + "\")"), std::string::npos)
          << last;
    } else {
      // An empty toldAfter is found in every string, so rows without such words pass this line
      // whatever the last message is.
      EXPECT_NE(last.find(c.toldAfter), std::string::npos) << last;
      EXPECT_EQ(tree.OutEntries(), c.left);
    }
    // What was unpacked is the members' whole content, never a stand-in.
    for (const std::string& name : tree.OutEntries()) {
      // Members that never were files in src, such as disk.img made from a pipe, have nothing to
      // be compared with.
      if (fs::exists(tree.src() / name)) {
        EXPECT_EQ(ReadFile(tree.out() / name), ReadFile(tree.src() / name)) << name;
      }
    }
  }
}

// Stop reaches inside a member: the extraction ends at once and the member
// being written is not left behind.
TEST(ArchiveExtract, CancelInsideAMemberEndsTheExtractionWithoutItsPart) {
  ZipTree tree;
  Shell("head -c 5000000 /dev/zero > " + ShellQuote((tree.src() / "big").string()));
  const fs::path archive = Made(tree, "t.tar.zst", "tar --zstd -cf \"$A\" big");
  int progress = 0;
  const Messages messages = Unpack(tree, archive, uint64_t{4} << 30, [&](TZipMaster& zip) {
    // Cancels from inside the third progress call. The archive holds only big, so all three calls
    // belong to one member that is still being written.
    if (++progress == 3) zip.Cancel();
  });
  // Exactly three: no progress is reported after the cancel. Stopping is not an error either, and
  // the partly written big is removed.
  EXPECT_EQ(progress, 3);
  EXPECT_TRUE(messages.ErrorCodes().empty());
  EXPECT_TRUE(tree.OutEntries().empty());
}

}  // namespace
}  // namespace gleaner
