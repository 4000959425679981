/*
 * Unpacks the files of one archive into a folder, with errors and notes reported through master_.
 * Run opens the folder, the reader and the byte budget, then hands each header to ExtractEntry; a
 * file goes through the choice of a name, a check for room and a copy into a part file, which gets
 * its final name only once complete. Outcome steers the loop: Written is counted, Skipped goes on
 * to the next entry, Stopped ends the whole archive.
 */
#include "platform/archive/archive_extraction.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/archive/archive_messages.h"
#include "platform/zip/member_name.h"
#include "platform/zip/zip_codes.h"

namespace gleaner {
namespace {

constexpr size_t kCopyChunk = 64 * 1024;

// The folder and part-file calls return an errno value, 0 for success, so their results can be
// passed here directly.
std::string SystemText(int error) { return std::strerror(error); }

// SUFFIX must be lower case: OR with 0x20 lowers an ASCII letter and leaves dots and digits as
// they are. A name that is nothing but the suffix does not match, so stripping never leaves an
// empty name.
bool EndsWithFolded(std::string_view name, std::string_view suffix) {
  if (name.size() <= suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    if ((tail[i] | 0x20) != suffix[i]) return false;
  }
  return true;
}

}  // namespace

// Drops the folders and at most one compression suffix: "/data/NOTES.TXT.GZ" gives "NOTES.TXT",
// while a name with no listed suffix comes back whole.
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

// Returns how many files were written, including those finished before an error or a cancel ended
// the loop.
int ArchiveExtraction::Run() {
  master_.cancelled_ = false;
  master_.lastAsked_ = {};
  master_.errorCount_ = 0;
  if (!Open()) return 0;
  int written = 0;
  EntryInfo entry;
  while (!Cancelled()) {
    if (!reader_.Next(&entry)) {
      // The stream could not be read past an encrypted member: what was
      // before it is searched, the rest is told in words.
      if (!reader_.End() && reader_.EntryEncrypted()) {
        master_.Report(zipcode::kInfo,
                       ArchiveText(master_.ZipFilename, "the members after an encrypted one cannot be read"));
      } else if (!reader_.End() || !reader_.Error().empty()) {
        Fail(zipcode::kCorrupt, ArchiveText(master_.ZipFilename, reader_.Error()));
      }
      break;
    }
    // Every entry counts, also directories and skipped ones: with MaxMembers at 3, the fourth
    // header stops the run before anything of it is unpacked.
    if (++entries_ > master_.MaxMembers) {
      Fail(zipcode::kTooLarge,
           ArchiveText(master_.ZipFilename, "it holds more than the " +
                                                std::to_string(master_.MaxMembers) + " entries allowed"));
      break;
    }
    // A raw stream's member is named after the archive file itself, before ExtractEntry checks the
    // name.
    if (reader_.Raw()) entry.name = RawMemberName(master_.ZipFilename);
    const Outcome outcome = ExtractEntry(entry);
    if (outcome == Outcome::Stopped) break;
    if (outcome == Outcome::Written) ++written;
  }
  return written;
}

bool ArchiveExtraction::Open() {
  if (const int error = folder_.Open(master_.ExtrBaseDir)) {
    Fail(zipcode::kCannotOpenFolder,
         ArchiveText(master_.ZipFilename, "cannot open the extraction folder \"" +
                                              master_.ExtrBaseDir + "\": " + SystemText(error)));
    return false;
  }
  if (!reader_.Open(master_.ZipFilename)) {
    Fail(zipcode::kCannotOpen, ArchiveText(master_.ZipFilename, "cannot be opened: " + reader_.Error()));
    return false;
  }
  // The budget must exist before the first entry, since RoomFor and CopyInto dereference it
  // unchecked.
  uint64_t available = 0;
  uint64_t total = 0;
  folder_.Space(&available, &total);
  budget_.emplace(master_.MaxExtractBytes, available, total);
  return true;
}

ArchiveExtraction::Outcome ArchiveExtraction::ExtractEntry(const EntryInfo& entry) {
  switch (entry.type) {
    case EntryInfo::Type::Directory:
      if (!reader_.Skip()) return FailEntry(zipcode::kCorrupt, entry, reader_.Error());
      return Outcome::Skipped;
    case EntryInfo::Type::Link: return Pass(entry, "skipped, it is a link");
    case EntryInfo::Type::Other: return Pass(entry, "skipped, it is a device or a pipe");
    case EntryInfo::Type::File: break;
  }
  const std::optional<std::string> storedName = SafeMemberFileName(entry.name);
  if (!storedName) return Pass(entry, "skipped, its name has no usable file name");
  // Not read past: reading an encrypted member's data breaks some streams
  // for good, and the next header skips it anyway.
  if (entry.encrypted) return Note(entry, "skipped, it is encrypted");
  std::string why;
  const std::string fileName = NameOnDisk(*storedName, &why);
  if (!why.empty()) {
    master_.Report(zipcode::kInfo,
                   ArchiveMemberText(master_.ZipFilename, entry.name,
                                     "unpacked as \"" + fileName + "\", " + why));
  }
  // Asked before any data is copied, to spare unpacking a member that would be dropped; Commit in
  // WriteEntry settles the case again.
  if (!Replacing() && folder_.Holds(fileName)) {
    return Pass(entry, "kept the existing \"" + fileName + "\"");
  }
  // An unknown size is asked for as 0 bytes; the limit is then enforced chunk by chunk in
  // CopyInto.
  if (!RoomFor(entry.sizeKnown ? entry.size : 0)) {
    return FailEntry(zipcode::kTooLarge, entry,
                     "there is no room left for it within the size limit and the free space of \"" +
                         master_.ExtrBaseDir + "\"");
  }
  return WriteEntry(entry, fileName);
}

// Members flattened onto one name must not replace each other: each is
// searched.
std::string ArchiveExtraction::NameOnDisk(const std::string& storedName, std::string* why) {
  // The callback makes files already in the folder count as taken names. A non-empty WHY tells
  // ExtractEntry to report the name chosen.
  return names_.Take(storedName, [this](const std::string& name) { return folder_.Holds(name); }, why);
}

// Other programs may fill the disk while an archive is unpacked, so the
// free space is asked again before every member.
bool ArchiveExtraction::RoomFor(uint64_t bytes) {
  uint64_t available = 0;
  uint64_t total = 0;
  folder_.Space(&available, &total);
  budget_->Limit(available, total);
  return budget_->Fits(bytes);
}

ArchiveExtraction::Outcome ArchiveExtraction::WriteEntry(const EntryInfo& entry,
                                                         const std::string& fileName) {
  PartFile part;
  if (const int error = folder_.CreatePart(&part)) {
    return FailEntry(zipcode::kWriteFailed, entry, "cannot create a file: " + SystemText(error));
  }
  const Outcome copied = CopyInto(entry, part);
  // Returning before Commit means a cancelled, damaged or oversized member never appears under its
  // final name.
  if (copied != Outcome::Written) return copied;
  if (entry.hasModified) part.SetModified(entry.modified);
  const int error = part.Commit(fileName, Replacing());
  // A file of that name turned up after the earlier check. Note and not Pass, because the member's
  // data has already been read to its end.
  if (error == EEXIST && !Replacing()) return Note(entry, "kept the existing \"" + fileName + "\"");
  if (error) {
    return FailEntry(zipcode::kWriteFailed, entry,
                     "cannot be written as \"" + fileName + "\": " + SystemText(error));
  }
  return Outcome::Written;
}

ArchiveExtraction::Outcome ArchiveExtraction::CopyInto(const EntryInfo& entry, PartFile& part) {
  buffer_.resize(kCopyChunk);
  uint64_t written = 0;
  for (;;) {
    // Checked before each chunk, so a cancel takes effect in the middle of a large member.
    if (Cancelled()) return Outcome::Stopped;
    const int64_t got = reader_.Read(buffer_.data(), buffer_.size());
    if (got < 0) {
      // No Skip after the failed read: Run asks for the next header, and if that fails too,
      // reports that the rest cannot be read.
      if (reader_.EntryEncrypted()) return Note(entry, "skipped, it is encrypted");
      return FailEntry(zipcode::kCorrupt, entry, reader_.Error());
    }
    if (got == 0) break;
    const uint64_t chunk = static_cast<uint64_t>(got);
    // Each accepted chunk keeps written at or below entry.size, so the subtraction cannot wrap.
    // With a size of 70000 and 65536 written, 4464 bytes remain, and a chunk of 5000 is refused.
    if (entry.sizeKnown && chunk > entry.size - written) {
      return FailEntry(zipcode::kCorrupt, entry, "it holds more data than its header declares");
    }
    // Charged before the write, so no byte beyond the budget reaches the disk.
    if (!budget_->Take(chunk)) {
      return FailEntry(zipcode::kTooLarge, entry,
                       "the archive unpacks to more than the size limit or the free space allows");
    }
    if (const int error = part.Write(buffer_.data(), static_cast<size_t>(got))) {
      return FailEntry(zipcode::kWriteFailed, entry, "cannot write: " + SystemText(error));
    }
    written += chunk;
    if (master_.OnProgress) master_.OnProgress();
  }
  if (entry.sizeKnown && written != entry.size) {
    return FailEntry(zipcode::kCorrupt, entry, "it holds less data than its header declares");
  }
  return Outcome::Written;
}

bool ArchiveExtraction::Replacing() const {
  return master_.ExtrOptions.count(ExtrOption::ExtrOverWrite) != 0;
}

// Returns Stopped so that a caller can report and end the run in one statement.
ArchiveExtraction::Outcome ArchiveExtraction::Fail(int code, const std::string& message) {
  master_.Report(code, message);
  return Outcome::Stopped;
}

ArchiveExtraction::Outcome ArchiveExtraction::FailEntry(int code, const EntryInfo& entry,
                                                        const std::string& what) {
  return Fail(code, ArchiveMemberText(master_.ZipFilename, entry.name, what));
}

// Reports without touching the stream; use Pass when the member's data has still to be read past.
ArchiveExtraction::Outcome ArchiveExtraction::Note(const EntryInfo& entry, const std::string& what) {
  master_.Report(zipcode::kInfo, ArchiveMemberText(master_.ZipFilename, entry.name, what));
  return Outcome::Skipped;
}

// A member not written is still read past, so the next one can be reached;
// a stream that breaks there is an error like any other.
ArchiveExtraction::Outcome ArchiveExtraction::Pass(const EntryInfo& entry, const std::string& what) {
  if (!reader_.Skip()) return FailEntry(zipcode::kCorrupt, entry, reader_.Error());
  return Note(entry, what);
}

}  // namespace gleaner
