// The part of one extraction both back ends share: the folder, the byte
// budget, the names handed out, the messages, and the writing of one member
// from a back end's stream.
//
// Contract: OpenFolder first, StartBudget before the first Unpack. Unpack
// gives a member the name it lands under (telling why when that is not its
// stored one; member_name.h), keeps a file already there unless the job
// replaces (told, code 0), refuses a member that does not fit the budget
// and the free space, asked again now, then writes it under a private name
// (extract_folder.h), counting every byte against the budget and, when
// declared, the member's size, and renames it onto its name. With the
// job's sink (core/search/member_sink.h) a member is searched as it is
// unpacked, held in memory when it fits the sink's budget, and its copy
// written only when the sink asks for it; names, limits, counts and
// messages are the same either way. A member's
// data not matching its size is damage, or a wrong password when it is
// encrypted. MemberSource is the back end's side of one member.
// Failure: every failure is reported to the listener as it happens, after
// members were written with where they end ("damaged after member 46");
// MemberOutcome::Stopped means the run is to end.
// Thread safety: lives on the back end's stack for one extraction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/extract/extract_budget.h"
#include "platform/extract/extract_folder.h"
#include "platform/extract/extract_job.h"
#include "platform/extract/member_facts.h"
#include "platform/extract/member_in_memory.h"
#include "platform/extract/member_name.h"

namespace gleaner {

enum class MemberOutcome { Written, Skipped, Stopped };

class MemberSource {
 public:
  // Readies the member's bytes once it is to be written; anything but
  // Written has been reported and ends the member there.
  virtual MemberOutcome Open() = 0;
  // Bytes read, 0 at the end, -1 on failure.
  virtual int64_t Read(char* buffer, size_t size) = 0;
  // After a failed Read: reports it and says how the run goes on.
  virtual MemberOutcome ReadFailed() = 0;
  // A member not written, told with WHAT (code 0).
  virtual MemberOutcome PassOver(const std::string& what) = 0;

 protected:
  ~MemberSource() = default;
};

class ExtractRun {
 public:
  // KIND names the archive in every message (extract_messages.h).
  ExtractRun(std::string_view kind, const ExtractJob& job, ExtractListener& listener);

  const ExtractJob& Job() const { return job_; }
  bool OpenFolder();
  const ExtractBudget& StartBudget();
  // A flattened name some member holds, before any member is unpacked.
  void Reserve(const std::string& name) { names_.Reserve(name); }
  // MEMBER under STOREDNAME, its SafeMemberFileName.
  MemberOutcome Unpack(const MemberFacts& member, const std::string& storedName, MemberSource& source);

  bool Cancelled() { return listener_.Stopping(); }
  void Report(int errCode, const std::string& message) { listener_.Report(errCode, message); }
  MemberOutcome Fail(int errCode, const std::string& message);
  MemberOutcome FailMember(int errCode, const MemberFacts& member, const std::string& what);
  MemberOutcome Note(const MemberFacts& member, const std::string& what);
  std::string ArchiveText(const std::string& what) const;
  std::string MemberText(const MemberFacts& member, const std::string& what) const;

 private:
  // Takes one chunk of a member's bytes; an errno value, 0 on success.
  using ChunkWriter = std::function<int(const char* data, size_t size)>;

  bool RoomFor(uint64_t bytes);
  MemberOutcome CopyInto(const MemberFacts& member, MemberSource& source, const ChunkWriter& write);
  MemberOutcome UnpackInMemory(const MemberFacts& member, const std::string& fileName, MemberSource& source,
                               MemberSink& sink);
  MemberOutcome LandOnDisk(const MemberFacts& member, const std::string& fileName, PartFile& part);
  // Gives PART its name; counts the member when it stands there.
  MemberOutcome Land(const MemberFacts& member, const std::string& fileName, PartFile& part, bool setModified,
                     std::time_t modified);
  void Counted(const MemberFacts& member);

  std::string_view kind_;
  const ExtractJob& job_;
  ExtractListener& listener_;
  ExtractFolder folder_;
  std::optional<ExtractBudget> budget_;
  MemberNames names_;
  MemberInMemory memory_;
  std::vector<char> buffer_;
  int written_ = 0;
  std::string lastWritten_;  // the stored name of the member last written
};

// The text of an errno value.
std::string SystemText(int error);

}  // namespace gleaner
