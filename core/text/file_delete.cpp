// ShellFileOp and DeleteOnePath. On Windows they hand the list to the
// shell's file operation; elsewhere only deleting is offered, done by
// RemoveTree, which never follows a symbolic link.
#include "core/text/textutil.h"
#include "core/files/tree_remove.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include <vector>

namespace gleaner {
namespace {

constexpr int kFileOpMove = 1;
constexpr int kFileOpRename = 4;

bool IsKnownOperation(int operation) {
  return operation >= kFileOpMove && operation <= kFileOpRename;
}

#ifdef _WIN32

// The shell's list form: the paths separated by NUL, ended by two NULs
// (the one made of the last ',' and the string's own terminator).
std::string ShellList(std::string_view paths) {
  std::string list(paths);
  if (list.back() != ',') list.push_back(',');
  ReplaceChar(list, ',', '\0');
  return list;
}

bool RunShellOperation(const std::string& fromList, const std::string* toList, int operation,
                       int flags) {
  constexpr int kWantNameMappings = 32;
  SHFILEOPSTRUCTA request{};
  request.hwnd = nullptr;
  request.wFunc = static_cast<UINT>(operation);
  request.pFrom = fromList.c_str();
  request.pTo = toList ? toList->c_str() : "";
  request.fFlags = static_cast<FILEOP_FLAGS>(flags & ~kWantNameMappings);
  request.fAnyOperationsAborted = FALSE;
  return SHFileOperationA(&request) == 0 && !request.fAnyOperationsAborted;
}

#else

// The paths of a comma-separated list as the shell would read them: its
// list form ends at the first empty entry (two NULs in a row).
std::vector<std::string> ListedPaths(std::string_view from) {
  std::vector<std::string> paths;
  int pos = 1;
  std::string path;
  while (pos >= 1 && pos <= static_cast<int>(from.size())) {
    NextToken(from, ",", pos, path);
    if (path.empty()) break;
    paths.push_back(path);
  }
  return paths;
}

#endif

}  // namespace

bool ShellFileOp(std::string_view from, std::string_view to, int operation, int flags) {
  if (!IsKnownOperation(operation) || from.empty()) return false;
#ifdef _WIN32
  const std::string fromList = ShellList(from);
  const std::string toList = to.empty() ? std::string() : ShellList(to);
  return RunShellOperation(fromList, to.empty() ? nullptr : &toList, operation, flags);
#else
  (void)to;
  (void)flags;  // deleting here is always silent, unconfirmed and permanent
  if (operation != kFileOpDelete) return false;
  const std::vector<std::string> paths = ListedPaths(from);
  if (paths.empty()) return false;
  bool all = true;
  for (const std::string& path : paths) all = RemoveTree(path) == RemovalResult::Removed && all;
  return all;
#endif
}

bool DeleteOnePath(const std::string& path) {
#ifdef _WIN32
  if (path.empty()) return false;
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  // One path followed by the list's closing NUL: a comma stays in the name.
  const std::string list = path + '\0';
  return RunShellOperation(list, nullptr, kFileOpDelete, kFileOpSilentNoConfirm);
#else
  return RemoveTree(path) != RemovalResult::Failed;
#endif
}

}  // namespace gleaner
