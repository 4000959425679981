// Collecting archives once and naming their extraction folders.
#include "core/run_archives.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/searchrun.h"

namespace gleaner {
namespace {

constexpr mode_t kFolderMode = 0700;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// NAME cut to at most LENGTH bytes without splitting a UTF-8 sequence.
std::string CutAtCharacter(const std::string& name, size_t length) {
  // Past this point name[length] is the first byte left out; a continuation byte there means the
  // cut would split a character.
  if (name.size() <= length) return name;
  while (length > 0 && IsContinuationByte(name[length])) --length;
  return name.substr(0, length);
}

std::string FileNameOf(const std::string& tempPath, const std::string& archivePath) {
  // Relies on ExtractionFolderFor returning a path that begins with TEMPPATH.
  return ExtractionFolderFor(tempPath, archivePath).substr(tempPath.size());
}

}  // namespace

std::string NumberedFolderName(const std::string& name, unsigned n, size_t maxBytes) {
  const std::string suffix = " (" + std::to_string(n) + ")";
  // With 255 bytes and " (2)", 251 remain for the name; the test keeps the unsigned subtraction
  // from wrapping.
  const size_t room = maxBytes > suffix.size() ? maxBytes - suffix.size() : 0;
  return CutAtCharacter(name, room) + suffix;
}

void RunArchives::Clear() {
  collected_.clear();
  folderNames_.clear();
}

bool RunArchives::Collect(const std::string& archivePath) {
  return collected_.insert(archivePath).second;
}

std::string RunArchives::MakeFolder(const std::string& tempPath, const std::string& archivePath) {
  const std::string plain = FileNameOf(tempPath, archivePath);
  for (unsigned n = 1;; ++n) {
    const std::string name = n == 1 ? plain : NumberedFolderName(plain, n);
    // The name is claimed before mkdir, so one found taken on disk is not tried again in this run.
    if (!folderNames_.insert(name).second) continue;
    const std::string folder = tempPath + name;
    // Only EEXIST moves on to the next number; another error could repeat for every name and loop
    // without end.
    if (mkdir(folder.c_str(), kFolderMode) == 0 || errno != EEXIST) return folder;
  }
}

}  // namespace gleaner
