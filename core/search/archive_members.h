// One archive's members searched as the extractor unpacks them (the run's
// side of member_sink.h): each member the run's masks meet is searched by
// the per-file search from memory with the options the run read when it
// handed the archive out, and only a member that matched asks for its copy
// in the extraction folder, the file its row points to.
//
// Contract: Members lists, in archive order, every member a mask meets:
// the name it landed under, whether it was searched and its result (a
// member the walk's rules leave out, a hidden name, is listed unsearched).
// The run takes the results in the walk's order once the archive is
// unpacked (flat_listing.h); they hold only where the options it reads
// then are Options() (SameFileOptions), else it searches the member's file
// itself. A member that NeedsFile (a document the reader opens by path,
// or match lines the export lists from the file) is written first and
// searched from its file, as is one larger than the memory budget.
// Failure: the per-file search's own (no result is thrown away); a copy
// that could not be written drops the member, as today's walk would not
// have met it.
// Thread safety: used on the extractor's thread during the extraction and
// read by the run's thread after it; the search runs on a FileSearcher of
// the extractor's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/search/member_sink.h"
#include "core/search/perfile.h"
#include "core/walk/walk_rules.h"

namespace gleaner {

struct SearchedMember {
  std::string name;       // what it landed under in the folder
  bool searched = false;  // the search counted it (the " Searching" line)
  FileResult result;
};

class ArchiveMembers final : public MemberSink {
 public:
  // FOLDER is the extraction folder (no final '/'); MASKS the walk's masks
  // in the folder, RULES its rules (null: none); CANCEL cuts a binary
  // count short (perfile.h).
  ArchiveMembers(std::string folder, FileSearchOptions options, std::vector<std::string> masks,
                 std::shared_ptr<const WalkRules> rules, uint64_t memoryBudget, const std::atomic<bool>* cancel);

  bool Wants(const std::string& name) override;
  bool NeedsFile(const std::string& name) override;
  uint64_t MemoryBudget() const override { return memoryBudget_; }
  bool Searched(const std::string& name, int fd, uint64_t size, std::time_t modified) override;
  void CopyFailed(const std::string& name) override;

  const std::vector<SearchedMember>& Members() const { return members_; }
  // The names of the files the extraction left in the folder: the copies
  // asked for, and the members searched from their files.
  const std::vector<std::string>& FilesLeft() const { return filesLeft_; }
  const FileSearchOptions& Options() const { return options_; }
  const std::string& FolderPath() const { return folderPath_; }

 private:
  std::string folderPath_;  // ends in '/', as the walk gives it
  FileSearchOptions options_;
  std::vector<std::string> masks_;
  std::shared_ptr<const WalkRules> rules_;
  uint64_t memoryBudget_;
  const std::atomic<bool>* cancel_;
  std::vector<SearchedMember> members_;
  std::vector<std::string> filesLeft_;
};

// Whether a file searched with A gives what a search with B would: the
// boxes and the date format the run reads at every file.
bool SameFileOptions(const FileSearchOptions& a, const FileSearchOptions& b);

// The most one member may take in memory when THREADS extract at once,
// so all of them together stay within a few tens of MiB.
uint64_t MemberMemoryBudget(int threads);

}  // namespace gleaner
