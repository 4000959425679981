// One unpacking, through libarchive, of an archive other than ZIP, held to
// the rules the zip extractor keeps (see zipmaster.h): every member flat in
// the folder under the last component of its name, numbered when an
// earlier member took that name, never through what stands there; folders
// passed over; links, devices and FIFOs not created (code 0); bytes
// counted as they are unpacked against MaxExtractBytes and the free space,
// members against MaxMembers; a member holding more data than it declares
// is an error. Entries are read in the archive's order, each once, so a
// compressed stream is never held whole.
//
// A single compressed file (gzip, bzip2, xz, zstd, lz4 ...) is one member
// named like the archive without its compression suffix ("notes.txt.gz"
// gives "notes.txt", "logs.tgz" would be a tar). An encrypted member is
// passed over with a code-0 message saying so; the rest are unpacked.
//
// Contract: as TZipMaster::Extract, whose fields it reads and whose Report
// and cancel flag it uses. Run returns the number of members written.
// Failure: every error is reported through the master and ends the run;
// members written before it stay in the folder, for the caller to delete
// with it.
// Thread safety: lives on the caller's stack for one extraction.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/archive/archive_reader.h"
#include "platform/zip/extract_budget.h"
#include "platform/zip/extract_folder.h"
#include "platform/zip/member_name.h"
#include "platform/zip/zipmaster.h"

namespace gleaner {

class ArchiveExtraction {
 public:
  explicit ArchiveExtraction(TZipMaster& master) : master_(master) {}
  int Run();

 private:
  enum class Outcome { Written, Skipped, Stopped };

  bool Open();
  Outcome ExtractEntry(const EntryInfo& entry);
  Outcome WriteEntry(const EntryInfo& entry, const std::string& fileName);
  Outcome CopyInto(const EntryInfo& entry, PartFile& part);
  std::string NameOnDisk(const std::string& storedName, std::string* why);
  bool RoomFor(uint64_t bytes);

  bool Cancelled() { return master_.Stopping(); }
  bool Replacing() const;
  Outcome Fail(int code, const std::string& message);
  Outcome FailEntry(int code, const EntryInfo& entry, const std::string& what);
  Outcome Note(const EntryInfo& entry, const std::string& what);
  Outcome Pass(const EntryInfo& entry, const std::string& what);

  TZipMaster& master_;
  ExtractFolder folder_;
  ArchiveReader reader_;
  std::optional<ExtractBudget> budget_;
  std::vector<char> buffer_;
  MemberNames names_;
  uint64_t entries_ = 0;
};

// The name a single compressed file's content is unpacked under: the
// archive's file name without a compression suffix, or the whole name
// when it has none of them.
std::string RawMemberName(const std::string& archivePath);

}  // namespace gleaner
