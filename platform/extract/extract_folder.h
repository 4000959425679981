// The folder an archive is unpacked into, held open by descriptor so that
// every member is created relative to it and nothing lands elsewhere.
//
// Contract: Open refuses a path whose last component is a link (so does
// OpenWhenNeeded, once it makes the folder). A member is
// first written under a private name (CreatePart), then renamed onto its
// own name (PartFile::Commit): what stood at that name, a link included, is
// replaced as a directory entry and never followed, and a failed or
// abandoned member leaves no partial file behind and the old file intact.
// Names handed in must be single components (see SafeMemberFileName).
// Failure: every call returns an errno value, 0 on success.
// Thread safety: one object per thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace gleaner {

class PartFile;

class ExtractFolder {
 public:
  ExtractFolder() = default;
  ~ExtractFolder();
  ExtractFolder(const ExtractFolder&) = delete;
  ExtractFolder& operator=(const ExtractFolder&) = delete;

  int Open(const std::string& path);
  // The same for a folder that may not stand yet: it is made (mode 0700)
  // when the first member is created in it, so an archive none of whose
  // members is written leaves no folder; until then it holds nothing and
  // the space is its parent's.
  int OpenWhenNeeded(const std::string& path);
  // Whether anything (file, link, folder) stands at name.
  bool Holds(const std::string& name) const;
  // Bytes that unprivileged writes may still use on the folder's file
  // system, and the file system's size; both 0 when unknown.
  void Space(uint64_t* available, uint64_t* total) const;
  int CreatePart(PartFile* part);

 private:
  int MakeNow();

  int fd_ = -1;
  int parentFd_ = -1;   // while the folder is still to be made
  std::string pending_;  // the folder to make, empty once it stands
  unsigned partCounter_ = 0;
};

// A member being written; removed on destruction unless committed.
class PartFile {
 public:
  PartFile() = default;
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  int Write(const char* data, size_t size);
  // Best effort: a copy whose date cannot be set is still a good copy.
  void SetModified(time_t when);
  // Gives the part its final name. With replace false an existing entry is
  // kept and EEXIST returned.
  int Commit(const std::string& name, bool replace);
  void Discard();

 private:
  friend class ExtractFolder;
  int dirFd_ = -1;
  int fd_ = -1;
  std::string name_;
};

}  // namespace gleaner
