// Read-only access, through libarchive, to the archives other than ZIP:
// tar (plain or compressed with gzip, bzip2, xz, zstd, lz4 ...), 7z, RAR,
// cpio and ISO 9660 images, and a single compressed file, read as one
// member. The format is told by the content, never by the name.
//
// Contract: Open takes only a regular file (archive_file.h). Entries are
// read in order, each once: Next gives the facts of the next one, Read its
// bytes as they are unpacked, Skip passes over them. Sizes in EntryInfo are
// what the archive claims; callers count what they actually read. Formats
// that would reach outside the archive (mtree names files on disk) are not
// read at all.
// A damaged header is passed over to the next one libarchive finds
// (DamagedHeaders counts them), and a compressed stream that some format
// claims but that holds no member is read again as one raw member.
// Failure: Open, Next and Read return false or -1 and leave the library's
// text in Error(); a file that is no archive libarchive knows, or an
// uncompressed file read as one raw member, is refused at the first Next.
// Thread safety: one object per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/extract/member_facts.h"

struct archive;
struct archive_entry;

namespace gleaner {

struct EntryInfo : MemberFacts {
  enum class Type { File, Directory, Link, Other };
  Type type = Type::File;
};

class ArchiveReader {
 public:
  ArchiveReader() = default;
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  bool Open(const std::string& path);
  // False at the end (End() true) or on failure.
  bool Next(EntryInfo* info);
  bool End() const { return end_; }
  // Bytes read, 0 at the end of the entry, -1 on failure.
  int64_t Read(char* buffer, size_t size);
  bool Skip();
  // Whether the entry last read is encrypted: some formats tell only once
  // its data are read.
  bool EntryEncrypted() const;
  // A single compressed file, read as one member without a name of its own.
  bool Raw() const { return raw_; }
  const std::string& Error() const { return error_; }
  // Headers found damaged and passed over so far; the members they began
  // may be missing.
  int DamagedHeaders() const { return damagedHeaders_; }

 private:
  bool OpenStream(bool rawOnly);
  bool ReopenAsRaw();
  int ReadHeader(archive_entry** entry);
  void TakeError(const char* fallback);

  archive* archive_ = nullptr;
  archive_entry* entry_ = nullptr;  // owned by archive_, valid until the next Next
  int fd_ = -1;
  bool first_ = true;
  bool end_ = false;
  bool raw_ = false;
  int damagedHeaders_ = 0;
  std::string error_;
};

}  // namespace gleaner
