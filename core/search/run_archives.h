// The archives of one search run: each one collected once, however many
// masks meet it, and each given an extraction folder of its own.
//
// Contract: Collect answers true only the first time a path is offered
// after Clear. MakeFolder creates the folder (mode 0700) inside TEMPPATH and
// returns its path: the archive's file name, or that name followed by
// " (2)", " (3)" ... when the name was handed out earlier in this run, is
// one the private folder keeps for itself (the documents' texts) or
// something already stands there (a folder a listed run kept, one that
// could not be deleted), so two archives never share a folder. The name is
// shortened, at a character boundary, so that name and suffix fit one path
// component.
//
//
// Once an archive's folder has been walked, KeepOnlyRowCopies deletes from
// it every entry that is not the copy of a listed row (KeepCopy), and the
// folder itself when no row points into it, so a run holds on disk only
// what its rows need (the match list, the viewer, Open and Edit read the
// copies). UnpackedBytes is the size of the copies kept so far in the run.
//
// Failure: a folder that cannot be made for any reason other than an
// existing entry is still returned under the name tried; unpacking into it
// then fails and is reported there. An entry that cannot be deleted stays
// (it is deleted with its folder later).
//
// Thread safety: none; one object per run, on the run's thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace gleaner {

class RunArchives {
 public:
  void Clear();
  bool Collect(const std::string& archivePath);
  // CREATE false names the folder by the same rules without making it (the
  // extractor makes it once a member's copy needs it, member_sink.h).
  std::string MakeFolder(const std::string& tempPath, const std::string& archivePath, bool create = true);

  void KeepCopy(const std::string& copyPath) { keptCopies_.insert(copyPath); }
  // Returns true when FOLDER held no kept copy and is gone. LEFT, when
  // given, names every file the folder holds (members searched as they were
  // unpacked leave only those), so the folder is not read.
  bool KeepOnlyRowCopies(const std::string& folder, const std::vector<std::string>* left = nullptr);
  uint64_t UnpackedBytes() const { return unpackedBytes_; }
  // The bytes of the files directly in FOLDER (0 when it cannot be read).
  static uint64_t FolderBytes(const std::string& folder);

 private:
  std::unordered_set<std::string> collected_;
  std::unordered_set<std::string> folderNames_;
  std::unordered_set<std::string> keptCopies_;  // of the folders walked and not yet cleared
  uint64_t unpackedBytes_ = 0;
};

// NAME with " (N)" appended, NAME cut short at a character boundary when
// both would not fit into one path component of at most MAXBYTES bytes.
std::string NumberedFolderName(const std::string& name, unsigned n, size_t maxBytes = 255);

}  // namespace gleaner
