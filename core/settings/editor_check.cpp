/*
 * Judges whether the text of an editor field names something that can be started, by looking at
 * the file system as it is now. CheckEditor tries the whole text first and, if nothing is found,
 * the first word of it read as a command line. Both tries go straight to Examine when the name
 * holds a "/", else through the walk along PATH, which FindOnSearchPath shares.
 */
#include "core/settings/editor_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "core/settings/editor_command.h"

namespace gleaner {
namespace {

enum class Found { Nothing, NotProgram, Program };

Found Examine(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Found::Nothing;
  // Folders often carry the execute bit, so the access test alone would take them for programs.
  if (!S_ISREG(info.st_mode)) return Found::NotProgram;
#ifdef _WIN32
  return Found::Program;
#else
  return ::access(path.c_str(), X_OK) == 0 ? Found::Program : Found::NotProgram;
#endif
}

// The best of what the folders of PATH hold under NAME.
Found ExamineOnSearchPath(std::string_view name, std::string* where) {
  const char* path = std::getenv("PATH");
  // "/bin::/opt" gives "/bin", "." and "/opt"; an unset PATH gives one empty entry, so the current
  // folder is still looked at.
  std::string_view folders = path != nullptr ? path : "";
  Found best = Found::Nothing;
  while (true) {
    const size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    if (folder.empty()) folder = ".";  // an empty entry is the current folder
    const std::string candidate = folder + "/" + std::string(name);
    const Found found = Examine(candidate);
    if (found == Found::Program) {
      if (where != nullptr) *where = candidate;
      return found;
    }
    // Only remembered: a later folder may still hold a runnable file of that name.
    if (found == Found::NotProgram) best = found;
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return best;
}

#ifdef _WIN32
bool HasExeExtension(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "C:\a.b\tool" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension == ".EXE";
}
#endif

}  // namespace

std::string Unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return std::string(text);
}

EditorCheck CheckEditor(std::string_view fieldText) {
  if (fieldText.empty()) return EditorCheck::Empty;
  const std::string path = Unquoted(fieldText);
  if (path.empty()) return EditorCheck::NotFound;
#ifdef _WIN32
  if (!HasExeExtension(path)) return EditorCheck::NotExecutable;
#endif
  Found found = path.find('/') != std::string::npos ? Examine(path) : ExamineOnSearchPath(path, nullptr);
  // A command with arguments ("gedit +%l %f") is checked by its program.
  if (found == Found::Nothing) {
    // Split from the original text, since Unquoted may have removed quotes that hold words
    // together.
    const std::vector<std::string> words = SplitCommandLine(fieldText);
    if (words.size() > 1 && !words.front().empty()) {
      const std::string& program = words.front();
      found = program.find('/') != std::string::npos ? Examine(program) : ExamineOnSearchPath(program, nullptr);
    }
  }
  switch (found) {
    case Found::Program: return EditorCheck::Ok;
    case Found::NotProgram: return EditorCheck::NotExecutable;
    case Found::Nothing: break;
  }
  return EditorCheck::NotFound;
}

std::optional<std::string> FindOnSearchPath(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::string where;
  if (ExamineOnSearchPath(name, &where) != Found::Program) return std::nullopt;
  return where;
}

}  // namespace gleaner
