// Extraction folders are deleted recursively later; in a folder every user
// can write to, a predictable name could be planted or swapped by someone
// else. A private folder of our own closes that door.
#include "core/temp_path.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

#include <filesystem>
#include <system_error>
#include <vector>

namespace gleaner {

#ifdef _WIN32

std::string MakePrivateTempPath() {
  const DWORD needed = GetTempPathA(0, nullptr);
  if (needed == 0) return {};
  std::vector<char> buffer(needed + 1, '\0');
  const DWORD length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length == 0 || length >= buffer.size()) return {};
  return std::string(buffer.data(), length);
}

#else

std::string MakePrivateTempPath() {
  std::error_code error;
  const std::filesystem::path systemTemp = std::filesystem::temp_directory_path(error);
  if (error) return {};
  std::string folder = (systemTemp / "gleaner-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return {};  // mkdtemp makes it 0700
  return folder + '/';
}

#endif

}  // namespace gleaner
