#include "platform/extract/extract_run.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/extract/extract_codes.h"
#include "platform/extract/extract_messages.h"

namespace gleaner {
namespace {

constexpr size_t kCopyChunk = 64 * 1024;

}  // namespace

std::string SystemText(int error) { return std::strerror(error); }

ExtractRun::ExtractRun(std::string_view kind, const ExtractJob& job, ExtractListener& listener)
    : kind_(kind), job_(job), listener_(listener) {}

bool ExtractRun::OpenFolder() {
  // Searched as they are unpacked, most members need no file: the folder
  // is made with the first one that does.
  const int error = job_.sink ? folder_.OpenWhenNeeded(job_.folder) : folder_.Open(job_.folder);
  if (error == 0) return true;
  Fail(zipcode::kCannotOpenFolder,
       ArchiveText("cannot open the extraction folder \"" + job_.folder + "\": " + SystemText(error)));
  return false;
}

const ExtractBudget& ExtractRun::StartBudget() {
  uint64_t available = 0;
  uint64_t total = 0;
  folder_.Space(&available, &total);
  return budget_.emplace(job_.maxBytes, available, total);
}

MemberOutcome ExtractRun::Unpack(const MemberFacts& member, const std::string& storedName,
                                 MemberSource& source) {
  // Members flattened onto one name ("a/x.txt", "b/x.txt", "c/X.TXT", or
  // one name stored twice) must not replace each other: each is searched.
  std::string why;
  const std::string fileName =
      names_.Take(storedName, [this](const std::string& name) { return folder_.Holds(name); }, &why);
  if (!why.empty()) {
    Report(zipcode::kInfo, MemberText(member, "unpacked as \"" + fileName + "\", " + why));
  }
  if (!job_.replace && folder_.Holds(fileName)) {
    return source.PassOver("kept the existing \"" + fileName + "\"");
  }
  if (!RoomFor(member.sizeKnown ? member.size : 0)) {
    return FailMember(zipcode::kTooLarge, member,
                      "there is no room left for it within the size limit and the free space of \"" +
                          job_.folder + "\"");
  }
  if (const MemberOutcome opened = source.Open(); opened != MemberOutcome::Written) return opened;
  MemberSink* const sink = job_.sink;
  if (sink && !sink->Wants(fileName)) {
    const MemberOutcome read = CopyInto(member, source, [](const char*, size_t) { return 0; });
    if (read == MemberOutcome::Written) Counted(member);
    return read;
  }
  if (sink && !sink->NeedsFile(fileName) && (!member.sizeKnown || member.size <= sink->MemoryBudget()) &&
      memory_.Start()) {
    return UnpackInMemory(member, fileName, source, *sink);
  }
  PartFile part;
  if (const int error = folder_.CreatePart(&part)) {
    return FailMember(zipcode::kWriteFailed, member, "cannot create a file: " + SystemText(error));
  }
  const MemberOutcome copied =
      CopyInto(member, source, [&part](const char* data, size_t size) { return part.Write(data, size); });
  if (copied != MemberOutcome::Written) return copied;
  return LandOnDisk(member, fileName, part);
}

// A member written to the folder first (too large for memory, or wanted
// there) is searched from its file once it stands under its name.
MemberOutcome ExtractRun::LandOnDisk(const MemberFacts& member, const std::string& fileName, PartFile& part) {
  const MemberOutcome landed = Land(member, fileName, part, member.hasModified, member.modified);
  if (landed == MemberOutcome::Written && job_.sink) job_.sink->Searched(fileName, -1, 0, 0);
  return landed;
}

MemberOutcome ExtractRun::UnpackInMemory(const MemberFacts& member, const std::string& fileName,
                                         MemberSource& source, MemberSink& sink) {
  const uint64_t budget = sink.MemoryBudget();
  // A member whose size was not declared goes on to disk once it outgrows
  // the budget, what it held so far first.
  std::optional<PartFile> spilled;
  const MemberOutcome copied = CopyInto(member, source, [&](const char* data, size_t size) -> int {
    if (!spilled && memory_.Size() + size <= budget) return memory_.Write(data, size);
    if (!spilled) {
      spilled.emplace();
      if (const int error = folder_.CreatePart(&*spilled)) return error;
      if (const int error = memory_.CopyTo(*spilled)) return error;
    }
    return spilled->Write(data, size);
  });
  if (copied != MemberOutcome::Written) return copied;
  if (spilled) return LandOnDisk(member, fileName, *spilled);
  if (const int error = memory_.Finish()) {
    return FailMember(zipcode::kWriteFailed, member, "cannot write: " + SystemText(error));
  }

  // The copy, when one is asked for, carries the time the row was given.
  const std::time_t modified = member.hasModified ? member.modified : std::time(nullptr);
  if (!sink.Searched(fileName, memory_.Fd(), memory_.Size(), modified)) {
    Counted(member);
    return MemberOutcome::Written;
  }
  PartFile part;
  MemberOutcome landed = MemberOutcome::Written;
  if (const int error = folder_.CreatePart(&part)) {
    landed = FailMember(zipcode::kWriteFailed, member, "cannot create a file: " + SystemText(error));
  } else if (const int error = memory_.CopyTo(part)) {
    landed = FailMember(zipcode::kWriteFailed, member, "cannot write: " + SystemText(error));
  } else {
    landed = Land(member, fileName, part, true, modified);
  }
  if (landed != MemberOutcome::Written) sink.CopyFailed(fileName);
  return landed;
}

MemberOutcome ExtractRun::Land(const MemberFacts& member, const std::string& fileName, PartFile& part,
                               bool setModified, std::time_t modified) {
  if (setModified) part.SetModified(modified);
  const int error = part.Commit(fileName, job_.replace);
  if (error == EEXIST && !job_.replace) return Note(member, "kept the existing \"" + fileName + "\"");
  if (error) {
    return FailMember(zipcode::kWriteFailed, member,
                      "cannot be written as \"" + fileName + "\": " + SystemText(error));
  }
  Counted(member);
  return MemberOutcome::Written;
}

void ExtractRun::Counted(const MemberFacts& member) {
  ++written_;
  lastWritten_ = member.name;
  listener_.MemberWritten();
}

// Other programs may fill the disk while an archive is unpacked, so the
// free space is asked again before every member.
bool ExtractRun::RoomFor(uint64_t bytes) {
  uint64_t available = 0;
  uint64_t total = 0;
  folder_.Space(&available, &total);
  budget_->Limit(available, total);
  return budget_->Fits(bytes);
}

// Bytes are counted as they are unpacked, never trusted from headers.
MemberOutcome ExtractRun::CopyInto(const MemberFacts& member, MemberSource& source, const ChunkWriter& write) {
  const int damaged = member.encrypted ? zipcode::kWrongPassword : zipcode::kCorrupt;
  buffer_.resize(kCopyChunk);
  uint64_t written = 0;
  for (;;) {
    if (Cancelled()) return MemberOutcome::Stopped;
    const int64_t got = source.Read(buffer_.data(), buffer_.size());
    if (got < 0) return source.ReadFailed();
    if (got == 0) break;
    const uint64_t chunk = static_cast<uint64_t>(got);
    if (member.sizeKnown && chunk > member.size - written) {
      return FailMember(damaged, member, "it holds more data than its header declares");
    }
    if (!budget_->Take(chunk)) {
      return FailMember(zipcode::kTooLarge, member,
                        "the archive unpacks to more than the size limit or the free space allows");
    }
    if (const int error = write(buffer_.data(), static_cast<size_t>(got))) {
      return FailMember(zipcode::kWriteFailed, member, "cannot write: " + SystemText(error));
    }
    written += chunk;
    listener_.Progress();
  }
  if (member.sizeKnown && written != member.size) {
    return FailMember(damaged, member, "it holds less data than its header declares");
  }
  return MemberOutcome::Written;
}

// The members unpacked before an error are searched: the message says
// where what was searched ends.
MemberOutcome ExtractRun::Fail(int errCode, const std::string& message) {
  if (written_ == 0) {
    Report(errCode, message);
  } else {
    const bool damaged = errCode == zipcode::kCorrupt || errCode == zipcode::kCrc;
    const std::string after = "member " + std::to_string(written_) + " (\"" + lastWritten_ + "\")";
    Report(errCode, message + (damaged ? " The archive is damaged after " + after + ": the rest was not searched."
                                       : " The members after " + after + " were not searched."));
  }
  return MemberOutcome::Stopped;
}

MemberOutcome ExtractRun::FailMember(int errCode, const MemberFacts& member, const std::string& what) {
  return Fail(errCode, MemberText(member, what));
}

MemberOutcome ExtractRun::Note(const MemberFacts& member, const std::string& what) {
  Report(zipcode::kInfo, MemberText(member, what));
  return MemberOutcome::Skipped;
}

std::string ExtractRun::ArchiveText(const std::string& what) const {
  return ArchiveMessage(kind_, job_.archive, what);
}

std::string ExtractRun::MemberText(const MemberFacts& member, const std::string& what) const {
  return MemberMessage(kind_, job_.archive, member.name, what);
}

}  // namespace gleaner
