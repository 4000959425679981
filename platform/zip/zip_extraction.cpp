/*
 * Unpacks one archive in two passes: a survey that reads the entries' facts and tests the claimed
 * totals against the limits, then a loop that writes the members in archive order. The survey
 * fills members_, names_ and budget_, which the second pass relies on, so it has to succeed first.
 * A member passes through name choice, a room test, a copy into a part file and a commit under its
 * final name. A failure is reported once and comes back as Outcome::Stopped, which ends the loop;
 * a skip lets it go on.
 */
#include "platform/zip/zip_extraction.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/zip/member_name.h"
#include "platform/zip/zip_codes.h"
#include "platform/zip/zip_messages.h"

namespace gleaner {
namespace {

// Size of one read, and so the most that is inflated between two looks at the cancel flag.
constexpr size_t kCopyChunk = 64 * 1024;

std::string SystemText(int error) { return std::strerror(error); }

// Overflow-proof sum: an archive may claim sizes near 2^64.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

// The result counts committed members even when the run ends early: with three written and the
// fourth corrupt it is 3, so the number alone does not tell a full run from a broken one.
int ZipExtraction::Run() {
  if (!OpenFolderAndArchive() || !Survey()) return 0;
  int written = 0;
  for (const MemberInfo& member : members_) {
    if (Cancelled()) break;
    const Outcome outcome = ExtractMember(member);
    if (outcome == Outcome::Stopped) break;
    if (outcome == Outcome::Written) ++written;
  }
  return written;
}

// The folder is opened first, so an unusable target is reported before the archive is touched.
bool ZipExtraction::OpenFolderAndArchive() {
  if (const int error = folder_.Open(master_.ExtrBaseDir)) {
    Fail(zipcode::kCannotOpenFolder,
         ArchiveMessage(master_.ZipFilename, "cannot open the extraction folder \"" +
                                                 master_.ExtrBaseDir + "\": " + SystemText(error)));
    return false;
  }
  const ZipStatus status = archive_.Open(master_.ZipFilename);
  if (!status.ok()) {
    const int code = ClassifyOpenFailure(status);
    const char* what =
        code == zipcode::kCannotOpen ? "cannot be opened: " : "is not a valid zip archive: ";
    Fail(code, ArchiveMessage(master_.ZipFilename, what + status.Describe()));
    return false;
  }
  return true;
}

bool ZipExtraction::Survey() {
  const uint64_t count = archive_.MemberCount();
  // Tested before the resize below, so a huge claimed count cannot make members_ grow past
  // MaxMembers.
  if (count > master_.MaxMembers) {
    Fail(zipcode::kTooLarge,
         ArchiveMessage(master_.ZipFilename, "it holds " + std::to_string(count) +
                                                 " entries, more than the " +
                                                 std::to_string(master_.MaxMembers) + " allowed"));
    return false;
  }
  members_.resize(count);
  for (uint64_t index = 0; index < count; ++index) {
    const ZipStatus status = archive_.Describe(index, &members_[index]);
    if (!status.ok()) {
      Fail(zipcode::kCorrupt,
           ArchiveMessage(master_.ZipFilename, "entry " + std::to_string(index) +
                                                   " is unreadable: " + status.Describe()));
      return false;
    }
    const MemberInfo& member = members_[index];
    // Folders and links are never written, so they claim no name. The other usable names are all
    // reserved before the first NameOnDisk call takes one.
    if (member.directory || member.link) continue;
    if (const std::optional<std::string> name = SafeMemberFileName(member.name)) names_.Reserve(*name);
  }
  return CheckCompressedTotal() && CheckDeclaredTotal();
}

// Members of a sound archive never share data, so their compressed sizes
// add up to at most the file's size; overlapping members, the trick of
// many zip bombs, and sizes that point past the end both break this.
bool ZipExtraction::CheckCompressedTotal() {
  // The saturating sum matters here: 2^64-1 plus 10 would wrap to 9 and pass as small, but it
  // stays at 2^64-1 and is refused.
  uint64_t total = 0;
  for (const MemberInfo& member : members_) total = SaturatingAdd(total, member.compressedSize);
  if (total <= archive_.FileSize()) return true;
  Fail(zipcode::kCorrupt,
       ArchiveMessage(master_.ZipFilename, "its members claim " + std::to_string(total) +
                                               " compressed bytes, more than the file's " +
                                               std::to_string(archive_.FileSize())));
  return false;
}

// Refusing an honestly large archive up front spares writing most of it
// first; the count while inflating still guards against lying headers.
bool ZipExtraction::CheckDeclaredTotal() {
  uint64_t available = 0;
  uint64_t total = 0;
  folder_.Space(&available, &total);
  // budget_ is empty until this point. RoomFor and CopyInto dereference it without a test, which
  // holds because Run goes no further when Survey fails.
  budget_.emplace(master_.MaxExtractBytes, available, total);
  uint64_t declared = 0;
  for (const MemberInfo& member : members_) {
    if (!member.directory && !member.link) declared = SaturatingAdd(declared, member.size);
  }
  if (budget_->Fits(declared)) return true;
  Fail(zipcode::kTooLarge,
       ArchiveMessage(master_.ZipFilename,
                      "it would unpack to " + std::to_string(declared) + " bytes, more than the " +
                          std::to_string(budget_->Remaining()) +
                          " allowed by the size limit and the free space of \"" +
                          master_.ExtrBaseDir + "\""));
  return false;
}

// Folder members are passed over without a message, while the other skips leave a code-0 note. The
// name is tested before the link flag, so a link with an unusable name is reported for its name.
ZipExtraction::Outcome ZipExtraction::ExtractMember(const MemberInfo& member) {
  if (member.directory) return Outcome::Skipped;
  const std::optional<std::string> storedName = SafeMemberFileName(member.name);
  if (!storedName) return Note(member, "skipped, its name has no usable file name");
  if (member.link) return Note(member, "skipped, it is a symbolic link");
  std::string why;
  const std::string fileName = NameOnDisk(*storedName, &why);
  if (!why.empty()) {
    master_.Report(zipcode::kInfo,
                   MemberMessage(master_.ZipFilename, member.name,
                                 "unpacked as \"" + fileName + "\", " + why));
  }
  // Settled before any room is asked for or data inflated. WriteMember looks again at commit time,
  // since another program may create the name in between.
  if (!Replacing() && folder_.Holds(fileName)) {
    return Note(member, "kept the existing \"" + fileName + "\"");
  }
  if (!RoomFor(member)) {
    return FailMember(zipcode::kTooLarge, member,
                      "there is no room left for it within the size limit and the free space of \"" +
                          master_.ExtrBaseDir + "\"");
  }
  return WriteMember(member, fileName);
}

// Members flattened onto one name ("a/x.txt", "b/x.txt", "c/X.TXT", or one
// name stored twice) must not replace each other: each is searched.
std::string ZipExtraction::NameOnDisk(const std::string& storedName, std::string* why) {
  return names_.Take(storedName, [this](const std::string& name) { return folder_.Holds(name); }, why);
}

// Other programs may fill the disk while an archive is unpacked, so the
// free space is asked again before every member.
bool ZipExtraction::RoomFor(const MemberInfo& member) {
  uint64_t available = 0;
  uint64_t total = 0;
  folder_.Space(&available, &total);
  budget_->Limit(available, total);
  // This tests the declared size only and charges nothing; CopyInto charges the bytes that really
  // come out.
  return budget_->Fits(member.size);
}

// Opens the stream before creating the part file, so a member that cannot be opened, for instance
// for want of a password, costs no file. The final name comes into play only at Commit, after the
// whole member has been copied and its size confirmed.
ZipExtraction::Outcome ZipExtraction::WriteMember(const MemberInfo& member,
                                                  const std::string& fileName) {
  MemberStream stream;
  const ZipStatus opened = archive_.OpenMember(member, master_.Password, &stream);
  if (!opened.ok()) {
    return FailMember(ClassifyMemberFailure(opened, member.encrypted), member, opened.Describe());
  }
  PartFile part;
  if (const int error = folder_.CreatePart(&part)) {
    return FailMember(zipcode::kWriteFailed, member, "cannot create a file: " + SystemText(error));
  }
  const Outcome copied = CopyInto(member, stream, part);
  if (copied != Outcome::Written) return copied;
  if (member.hasModified) part.SetModified(member.modified);
  const int error = part.Commit(fileName, Replacing());
  // The name appeared after ExtractMember looked. When not replacing, that is the same harmless
  // skip as there; when replacing, EEXIST falls through to the write failure below and ends the
  // run.
  if (error == EEXIST && !Replacing())
    return Note(member, "kept the existing \"" + fileName + "\"");
  if (error) {
    return FailMember(zipcode::kWriteFailed, member,
                      "cannot be written as \"" + fileName + "\": " + SystemText(error));
  }
  return Outcome::Written;
}

// Reads, checks, charges and writes one chunk at a time until the stream ends. Both the declared
// size and the budget are tested before the write, so an oversized chunk never reaches the disk.
// Written here means that the data are complete in PART, not yet that the file has its name.
ZipExtraction::Outcome ZipExtraction::CopyInto(const MemberInfo& member, MemberStream& stream,
                                               PartFile& part) {
  // A wrong password can pass the check at opening and then yield garbage, so a size mismatch in
  // an encrypted member is blamed on the password.
  const int damaged = member.encrypted ? zipcode::kWrongPassword : zipcode::kCorrupt;
  // The buffer is kept between members, so only the first copy allocates it.
  buffer_.resize(kCopyChunk);
  uint64_t written = 0;
  for (;;) {
    // A cancel ends the copy without a message, unlike the failures below, which go through
    // FailMember.
    if (Cancelled()) return Outcome::Stopped;
    const int64_t got = stream.Read(buffer_.data(), buffer_.size());
    if (got < 0) {
      const ZipStatus status = stream.Status();
      return FailMember(ClassifyMemberFailure(status, member.encrypted), member, status.Describe());
    }
    if (got == 0) break;
    const uint64_t chunk = static_cast<uint64_t>(got);
    // Written as a subtraction because written + chunk could overflow. It cannot go below zero, as
    // each earlier chunk passed this same test: with a size of 100 and 90 written, a chunk of 10
    // passes and one of 11 is refused.
    if (chunk > member.size - written) {
      return FailMember(damaged, member, "it holds more data than its header declares");
    }
    if (!budget_->Take(chunk)) {
      return FailMember(zipcode::kTooLarge, member,
                        "the archive unpacks to more than the size limit or the free space allows");
    }
    if (const int error = part.Write(buffer_.data(), static_cast<size_t>(got))) {
      return FailMember(zipcode::kWriteFailed, member, "cannot write: " + SystemText(error));
    }
    written += chunk;
    if (master_.OnProgress) master_.OnProgress();
  }
  // Only a shortfall can arrive here, since the loop has already refused any excess.
  if (written != member.size) {
    return FailMember(damaged, member, "it holds less data than its header declares");
  }
  return Outcome::Written;
}

// Looks the option up afresh on each call, so a callback that changes ExtrOptions during the run
// alters what happens from then on.
bool ZipExtraction::Replacing() const {
  return master_.ExtrOptions.count(ExtrOption::ExtrOverWrite) != 0;
}

// Returns Stopped so that a caller can report and leave in one statement; the bool methods ignore
// the result and return false themselves.
ZipExtraction::Outcome ZipExtraction::Fail(int code, const std::string& message) {
  master_.Report(code, message);
  return Outcome::Stopped;
}

ZipExtraction::Outcome ZipExtraction::FailMember(int code, const MemberInfo& member,
                                                 const std::string& what) {
  return Fail(code, MemberMessage(master_.ZipFilename, member.name, what));
}

// Code 0 keeps the message out of the error count, and Skipped lets Run go on without counting the
// member as written.
ZipExtraction::Outcome ZipExtraction::Note(const MemberInfo& member, const std::string& what) {
  master_.Report(zipcode::kInfo, MemberMessage(master_.ZipFilename, member.name, what));
  return Outcome::Skipped;
}

}  // namespace gleaner
