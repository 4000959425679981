// The archives of one search run: each one collected once, however many
// masks meet it, and each given an extraction folder of its own.
//
// Contract: Collect answers true only the first time a path is offered
// after Clear. MakeFolder creates the folder (mode 0700) inside TEMPPATH and
// returns its path: the archive's file name, or that name followed by
// " (2)", " (3)" ... when the name was handed out earlier in this run or
// something already stands there (a folder a listed run kept, one that
// could not be deleted), so two archives never share a folder. The name is
// shortened, at a character boundary, so that name and suffix fit one path
// component.
//
// Failure: a folder that cannot be made for any reason other than an
// existing entry is still returned under the name tried; unpacking into it
// then fails and is reported there.
//
// Thread safety: none; one object per run, on the run's thread.
#pragma once

#include <string>
#include <unordered_set>

namespace gleaner {

class RunArchives {
 public:
  void Clear();
  bool Collect(const std::string& archivePath);
  std::string MakeFolder(const std::string& tempPath, const std::string& archivePath);

 private:
  std::unordered_set<std::string> collected_;
  std::unordered_set<std::string> folderNames_;
};

// NAME with " (N)" appended, NAME cut short at a character boundary when
// both would not fit into one path component of at most MAXBYTES bytes.
std::string NumberedFolderName(const std::string& name, unsigned n, size_t maxBytes = 255);

}  // namespace gleaner
