// One run of TZipMaster::Extract: opens the folder and the archive, surveys
// the members against the limits, then writes them one by one.
//
// Contract: as TZipMaster::Extract, whose fields it reads when constructed
// and whose Report and cancel flag it uses. Run returns the number of
// members written.
// Failure: every failure is reported through the master and ends the run.
// Thread safety: lives on the caller's stack for one Extract.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/zip/extract_budget.h"
#include "platform/zip/extract_folder.h"
#include "platform/zip/member_name.h"
#include "platform/zip/zip_reader.h"
#include "platform/zip/zipmaster.h"

namespace gleaner {

class ZipExtraction {
 public:
  explicit ZipExtraction(TZipMaster& master) : master_(master) {}
  int Run();

 private:
  enum class Outcome { Written, Skipped, Stopped };

  bool OpenFolderAndArchive();
  bool Survey();
  bool CheckCompressedTotal();
  bool CheckDeclaredTotal();
  Outcome ExtractMember(const MemberInfo& member);
  std::string NameOnDisk(const std::string& storedName, std::string* why);
  bool RoomFor(const MemberInfo& member);
  Outcome WriteMember(const MemberInfo& member, const std::string& fileName);
  Outcome CopyInto(const MemberInfo& member, MemberStream& stream, PartFile& part);

  bool Cancelled() { return master_.Stopping(); }
  bool Replacing() const;
  Outcome Fail(int code, const std::string& message);
  Outcome FailMember(int code, const MemberInfo& member, const std::string& what);
  Outcome Note(const MemberInfo& member, const std::string& what);

  TZipMaster& master_;
  ExtractFolder folder_;
  ZipArchive archive_;
  std::vector<MemberInfo> members_;
  std::optional<ExtractBudget> budget_;
  std::vector<char> buffer_;
  MemberNames names_;
};

}  // namespace gleaner
