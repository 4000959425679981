/*
 * Works on folder paths as plain text and asks the file system only for the current directory,
 * folder checks and directory entries. SplitComponents is the shared parser: normalizing, the
 * chain and the last name all rebuild their answer from its parts. SubfolderNames joins each
 * doubtful entry to its folder, tests it with IsFolder and sorts the result with DisplayOrder.
 */
#include "platform/widgets/FolderListing.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace gleaner {
namespace {

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  // The added '/' closes the last component, so the loop needs no extra step after it: "/a/../b"
  // pushes a, pops it and ends with {b}.
  for (char c : path + '/') {
    if (c != '/') {
      part.push_back(c);
      continue;
    }
    if (part == "..") {
      // A ".." at the root has nothing to remove and is dropped, so "/../a" gives {a}.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  }
  return parts;
}

bool DisplayOrder(const std::string& a, const std::string& b) {
  const int byName = QString::compare(QFile::decodeName(a.c_str()),
                                      QFile::decodeName(b.c_str()), Qt::CaseInsensitive);
  // Names that differ only in case, such as "Src" and "src", fall back to byte order, which keeps
  // the sort result definite.
  return byName != 0 ? byName < 0 : a < b;
}

}  // namespace

std::string NormalFolderPath(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute.front() != '/') {
    std::error_code error;
    absolute = std::filesystem::current_path(error).string() + "/" + path;
  }
  std::string normal;
  for (const std::string& part : SplitComponents(absolute)) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

std::vector<std::string> FolderChain(const std::string& normalPath) {
  // The root yields no component, so it is put in by hand.
  std::vector<std::string> chain{"/"};
  std::string path;
  for (const std::string& part : SplitComponents(normalPath)) {
    path += "/" + part;
    chain.push_back(path);
  }
  return chain;
}

std::string FolderName(const std::string& normalPath) {
  const auto parts = SplitComponents(normalPath);
  return parts.empty() ? "/" : parts.back();
}

std::string ChildFolderPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

std::vector<std::string> SubfolderNames(const std::string& folder) {
  std::vector<std::string> names;
#ifndef _WIN32
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name.front() == '.') continue;
    // The entry type usually settles the matter without another system call; only links and
    // unreported types need IsFolder, which follows links.
    const bool folderEntry = entry->d_type == DT_DIR ||
                             ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                              IsFolder(ChildFolderPath(folder, name)));
    if (folderEntry) names.push_back(name);
  }
  closedir(dir);
#else
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code kindError;
    if (it->is_directory(kindError)) names.push_back(it->path().filename().string());
  }
#endif
  std::sort(names.begin(), names.end(), DisplayOrder);
  return names;
}

}  // namespace gleaner
