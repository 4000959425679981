#include "platform/extract/libarchive/archive_extraction.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/extract/extract_codes.h"
#include "platform/extract/extract_messages.h"
#include "platform/extract/extract_run.h"
#include "platform/extract/libarchive/archive_reader.h"
#include "platform/extract/member_name.h"

namespace gleaner {
namespace {

bool EndsWithFolded(std::string_view name, std::string_view suffix) {
  if (name.size() <= suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    if ((tail[i] | 0x20) != suffix[i]) return false;
  }
  return true;
}

class ArchiveExtraction {
 public:
  ArchiveExtraction(const ExtractJob& job, ExtractListener& listener) : run_(kArchiveKind, job, listener) {}
  int Run();

 private:
  bool Open();
  MemberOutcome ExtractEntry(const EntryInfo& entry);

  const ExtractJob& Job() const { return run_.Job(); }

  ExtractRun run_;
  ArchiveReader reader_;
  uint64_t entries_ = 0;
};

// The entry the reader stands at, read in order.
class EntrySource final : public MemberSource {
 public:
  EntrySource(ExtractRun& run, ArchiveReader& reader, const EntryInfo& entry)
      : run_(run), reader_(reader), entry_(entry) {}

  MemberOutcome Open() override { return MemberOutcome::Written; }
  int64_t Read(char* buffer, size_t size) override { return reader_.Read(buffer, size); }
  MemberOutcome ReadFailed() override {
    if (reader_.EntryEncrypted()) return run_.Note(entry_, "skipped, it is encrypted");
    return run_.FailMember(zipcode::kCorrupt, entry_, reader_.Error());
  }
  // A member not written is still read past, so the next one can be
  // reached; a stream that breaks there is an error like any other.
  MemberOutcome PassOver(const std::string& what) override {
    if (!reader_.Skip()) return run_.FailMember(zipcode::kCorrupt, entry_, reader_.Error());
    return run_.Note(entry_, what);
  }

 private:
  ExtractRun& run_;
  ArchiveReader& reader_;
  const EntryInfo& entry_;
};

int ArchiveExtraction::Run() {
  if (!Open()) return 0;
  int written = 0;
  EntryInfo entry;
  while (!run_.Cancelled()) {
    if (!reader_.Next(&entry)) {
      // The stream could not be read past an encrypted member: what was
      // before it is searched, the rest is told in words.
      if (!reader_.End() && reader_.EntryEncrypted()) {
        run_.Report(zipcode::kInfo, run_.ArchiveText("the members after an encrypted one cannot be read"));
      } else if (!reader_.End() || !reader_.Error().empty()) {
        run_.Fail(zipcode::kCorrupt, run_.ArchiveText(reader_.Error()));
      }
      break;
    }
    if (++entries_ > Job().maxMembers) {
      run_.Fail(zipcode::kTooLarge, run_.ArchiveText("it holds more than the " +
                                                     std::to_string(Job().maxMembers) + " entries allowed"));
      break;
    }
    if (reader_.Raw()) entry.name = RawMemberName(Job().archive);
    const MemberOutcome outcome = ExtractEntry(entry);
    if (outcome == MemberOutcome::Stopped) break;
    if (outcome == MemberOutcome::Written) ++written;
  }
  if (const int damaged = reader_.DamagedHeaders(); damaged > 0) {
    run_.Report(zipcode::kInfo, run_.ArchiveText(std::to_string(damaged) +
                                                 " damaged headers were passed over; the members they began "
                                                 "may be missing"));
  }
  return written;
}

bool ArchiveExtraction::Open() {
  if (!run_.OpenFolder()) return false;
  if (!reader_.Open(Job().archive)) {
    run_.Fail(zipcode::kCannotOpen, run_.ArchiveText("cannot be opened: " + reader_.Error()));
    return false;
  }
  run_.StartBudget();
  return true;
}

MemberOutcome ArchiveExtraction::ExtractEntry(const EntryInfo& entry) {
  EntrySource source(run_, reader_, entry);
  switch (entry.type) {
    case EntryInfo::Type::Directory:
      if (!reader_.Skip()) return run_.FailMember(zipcode::kCorrupt, entry, reader_.Error());
      return MemberOutcome::Skipped;
    case EntryInfo::Type::Link: return source.PassOver("skipped, it is a link");
    case EntryInfo::Type::Other: return source.PassOver("skipped, it is a device or a pipe");
    case EntryInfo::Type::File: break;
  }
  const std::optional<std::string> storedName = SafeMemberFileName(entry.name);
  if (!storedName) return source.PassOver("skipped, its name has no usable file name");
  // Not read past: reading an encrypted member's data breaks some streams
  // for good, and the next header skips it anyway.
  if (entry.encrypted) return run_.Note(entry, "skipped, it is encrypted");
  return run_.Unpack(entry, *storedName, source);
}

}  // namespace

std::string RawMemberName(const std::string& archivePath) {
  const size_t slash = archivePath.rfind('/');
  const std::string name = slash == std::string::npos ? archivePath : archivePath.substr(slash + 1);
  static constexpr std::array<std::string_view, 8> kSuffixes = {".gz", ".bz2", ".xz", ".zst",
                                                                ".lz4", ".lzma", ".z", ".lz"};
  for (const std::string_view suffix : kSuffixes) {
    if (EndsWithFolded(name, suffix)) return name.substr(0, name.size() - suffix.size());
  }
  return name;
}

int ExtractWithLibarchive(const ExtractJob& job, ExtractListener& listener) {
  ArchiveExtraction run(job, listener);
  return run.Run();
}

}  // namespace gleaner
