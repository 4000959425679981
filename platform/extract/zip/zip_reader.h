// Read-only access to one zip archive through libzip: its members' facts
// and a stream of each member's inflated (and decrypted) bytes.
//
// Contract: Open takes only a regular file (archive_file.h) and checks
// the archive's consistency; a name stored twice is accepted (members are
// read by index). Sizes in MemberInfo are what the archive claims; callers
// count what they actually read.
// Failure: ZipStatus values carrying libzip's or the system's code; the
// Classify* functions turn them into the extractor's error codes.
// Thread safety: one archive and its streams per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/extract/member_facts.h"

struct zip;
struct zip_file;

namespace gleaner {

struct ZipStatus {
  int zipError = 0;  // a ZIP_ER_* code, 0 when all is well
  int sysError = 0;  // errno behind it, when there is one
  bool notRegularFile = false;
  std::string unavailable;  // why the zip module could not be loaded

  bool ok() const { return zipError == 0 && sysError == 0 && !notRegularFile && unavailable.empty(); }
  std::string Describe() const;
};

// A zip member's size is always declared.
struct MemberInfo : MemberFacts {
  uint64_t index = 0;
  uint64_t compressedSize = 0;
  bool directory = false;
  bool link = false;
};

class MemberStream {
 public:
  MemberStream() = default;
  ~MemberStream();
  MemberStream(const MemberStream&) = delete;
  MemberStream& operator=(const MemberStream&) = delete;

  // Bytes read, 0 at the end, -1 on failure (see Status).
  int64_t Read(char* buffer, size_t size);
  ZipStatus Status() const;

 private:
  friend class ZipArchive;
  zip_file* file_ = nullptr;
};

class ZipArchive {
 public:
  ZipArchive() = default;
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  ZipStatus Open(const std::string& path);
  uint64_t FileSize() const { return fileSize_; }
  uint64_t MemberCount() const;
  ZipStatus Describe(uint64_t index, MemberInfo* info) const;
  // An empty password stands for none.
  ZipStatus OpenMember(const MemberInfo& member, const std::string& password,
                       MemberStream* stream) const;

 private:
  zip* archive_ = nullptr;
  uint64_t fileSize_ = 0;
};

// The extractor's code for an archive that would not open.
int ClassifyOpenFailure(const ZipStatus& status);
// The extractor's code for a member that would not open or read through.
// Damage seen in an encrypted member is nearly always a wrong password
// (the password check byte passes one wrong password in 256).
int ClassifyMemberFailure(const ZipStatus& status, bool encrypted);

}  // namespace gleaner
