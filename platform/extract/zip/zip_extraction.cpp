/*
 * Unpacks a ZIP archive in two passes. The first reads every entry's description into members_ and
 * refuses the whole archive, before any member is unpacked, when the entry count, an entry or the
 * summed sizes fail a check. The second walks members_ in order and hands each member not passed
 * over to run_ with a ZipMemberSource, through which its bytes are opened and read. Both passes
 * share run_, which takes the reserved names, the budget, the cancel state and the failures.
 */
#include "platform/extract/zip/zip_extraction.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/extract/extract_codes.h"
#include "platform/extract/extract_messages.h"
#include "platform/extract/extract_run.h"
#include "platform/extract/member_name.h"
#include "platform/extract/zip/zip_reader.h"

namespace gleaner {
namespace {

// Overflow-proof sum: an archive may claim sizes near 2^64.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

class ZipExtraction {
 public:
  ZipExtraction(const ExtractJob& job, ExtractListener& listener) : run_(kZipKind, job, listener) {}
  int Run();

 private:
  bool OpenFolderAndArchive();
  bool Survey();
  bool CheckCompressedTotal();
  bool CheckDeclaredTotal();
  MemberOutcome ExtractMember(const MemberInfo& member);

  const ExtractJob& Job() const { return run_.Job(); }

  ExtractRun run_;
  ZipArchive archive_;
  std::vector<MemberInfo> members_;
};

// One member's inflated bytes, opened only once it is to be written.
class ZipMemberSource final : public MemberSource {
 public:
  // Only references are kept, so the run, the archive and the member must outlive the source;
  // ExtractMember keeps it on the stack for a single Unpack call.
  ZipMemberSource(ExtractRun& run, const ZipArchive& archive, const MemberInfo& member)
      : run_(run), archive_(archive), member_(member) {}

  MemberOutcome Open() override {
    const ZipStatus opened = archive_.OpenMember(member_, run_.Job().password, &stream_);
    // Written only stands for success at this point: no byte has been read yet.
    if (opened.ok()) return MemberOutcome::Written;
    return run_.FailMember(ClassifyMemberFailure(opened, member_.encrypted), member_, opened.Describe());
  }
  int64_t Read(char* buffer, size_t size) override { return stream_.Read(buffer, size); }
  MemberOutcome ReadFailed() override {
    const ZipStatus status = stream_.Status();
    return run_.FailMember(ClassifyMemberFailure(status, member_.encrypted), member_, status.Describe());
  }
  MemberOutcome PassOver(const std::string& what) override { return run_.Note(member_, what); }

 private:
  ExtractRun& run_;
  const ZipArchive& archive_;
  const MemberInfo& member_;
  MemberStream stream_;
};

int ZipExtraction::Run() {
  // A refusal in either step has already been told through run_.Fail, so 0 is all that is left to
  // return.
  if (!OpenFolderAndArchive() || !Survey()) return 0;
  int written = 0;
  for (const MemberInfo& member : members_) {
    if (run_.Cancelled()) break;
    const MemberOutcome outcome = ExtractMember(member);
    // Stopped ends the whole run, while a skipped or failed member is just not counted and the
    // next one follows.
    if (outcome == MemberOutcome::Stopped) break;
    if (outcome == MemberOutcome::Written) ++written;
  }
  return written;
}

bool ZipExtraction::OpenFolderAndArchive() {
  if (!run_.OpenFolder()) return false;
  const ZipStatus status = archive_.Open(Job().archive);
  if (!status.ok()) {
    const int code = ClassifyOpenFailure(status);
    const char* what =
        code == zipcode::kCannotOpen ? "cannot be opened: " : "is not a valid zip archive: ";
    run_.Fail(code, run_.ArchiveText(what + status.Describe()));
    return false;
  }
  return true;
}

bool ZipExtraction::Survey() {
  const uint64_t count = archive_.MemberCount();
  // Checked before the resize below, so a huge claimed count can't make members_ allocate for it.
  if (count > Job().maxMembers) {
    run_.Fail(zipcode::kTooLarge,
              run_.ArchiveText("it holds " + std::to_string(count) + " entries, more than the " +
                               std::to_string(Job().maxMembers) + " allowed"));
    return false;
  }
  members_.resize(count);
  for (uint64_t index = 0; index < count; ++index) {
    const ZipStatus status = archive_.Describe(index, &members_[index]);
    if (!status.ok()) {
      run_.Fail(zipcode::kCorrupt, run_.ArchiveText("entry " + std::to_string(index) +
                                                    " is unreadable: " + status.Describe()));
      return false;
    }
    const MemberInfo& member = members_[index];
    if (member.directory || member.link) continue;
    // All names are reserved before the first member is unpacked, so a renamed one can't take a
    // later member's name: with "a/x.txt", "b/x.txt" and "x (2).txt", the second becomes "x
    // (3).txt". Members later skipped for want of a password are reserved too.
    if (const std::optional<std::string> name = SafeMemberFileName(member.name)) run_.Reserve(*name);
  }
  // The budget is started only by the second check, once the compressed sizes have proved
  // possible.
  return CheckCompressedTotal() && CheckDeclaredTotal();
}

// Members of a sound archive never share data, so their compressed sizes
// add up to at most the file's size; overlapping members, the trick of
// many zip bombs, and sizes that point past the end both break this.
bool ZipExtraction::CheckCompressedTotal() {
  uint64_t total = 0;
  // Directories and links count here too, as their data also take room in the file. A plain sum
  // could wrap: two claims of 2^63 would give 0 and pass, where the saturated total stays at the
  // maximum.
  for (const MemberInfo& member : members_) total = SaturatingAdd(total, member.compressedSize);
  // Three members claiming 400 bytes each in a file of 1000 add up to 1200 and are refused.
  if (total <= archive_.FileSize()) return true;
  run_.Fail(zipcode::kCorrupt, run_.ArchiveText("its members claim " + std::to_string(total) +
                                                " compressed bytes, more than the file's " +
                                                std::to_string(archive_.FileSize())));
  return false;
}

// Refusing an honestly large archive up front spares writing most of it
// first; the count while inflating still guards against lying headers.
bool ZipExtraction::CheckDeclaredTotal() {
  const ExtractBudget& budget = run_.StartBudget();
  uint64_t declared = 0;
  for (const MemberInfo& member : members_) {
    // Directories and links are never written, so their sizes don't count against the budget;
    // encrypted members do count, even with no password set.
    if (!member.directory && !member.link) declared = SaturatingAdd(declared, member.size);
  }
  if (budget.Fits(declared)) return true;
  run_.Fail(zipcode::kTooLarge,
            run_.ArchiveText("it would unpack to " + std::to_string(declared) + " bytes, more than the " +
                             std::to_string(budget.Remaining()) +
                             " allowed by the size limit and the free space of \"" + Job().folder + "\""));
  return false;
}

MemberOutcome ZipExtraction::ExtractMember(const MemberInfo& member) {
  // Directories are passed over without a note, since flattened names leave no use for them.
  if (member.directory) return MemberOutcome::Skipped;
  const std::optional<std::string> storedName = SafeMemberFileName(member.name);
  if (!storedName) return run_.Note(member, "skipped, its name has no usable file name");
  if (member.link) return run_.Note(member, "skipped, it is a symbolic link");
  // Tested before anything is opened, so a missing password gives a note for this member instead
  // of a failure.
  if (member.encrypted && Job().password.empty()) {
    return run_.Note(member, "skipped, it is encrypted and no password is set");
  }
  ZipMemberSource source(run_, archive_, member);
  return run_.Unpack(member, *storedName, source);
}

}  // namespace

int ExtractZip(const ExtractJob& job, ExtractListener& listener) {
  ZipExtraction run(job, listener);
  return run.Run();
}

}  // namespace gleaner
