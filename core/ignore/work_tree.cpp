/*
 * Finds the work tree around a folder, and the user's excludes file, with nothing but file reads,
 * path resolution and environment variables. FindWorkTree climbs from the resolved start folder
 * until a ".git" entry leads to a folder holding HEAD, then works out the shared repository
 * folder. UserExcludesFile appends "config" directly to the commonDir it is given, so it needs the
 * trailing '/' that FindWorkTree leaves there. The helpers follow the same habit for folders,
 * which lets names be joined by plain concatenation, and they answer with an empty string for
 * something absent.
 */
#include "core/ignore/work_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

namespace gleaner {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An unreadable file yields an empty string, the same as an empty file; the callers treat both as
// absent.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// realpath allocates its result, so free is the deleter. Links and ".." are resolved, which lets
// FindWorkTree compare folders by prefix; a path that does not exist gives an empty string.
std::string RealFolder(const std::string& path) {
  const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? WithSlash(real.get()) : std::string();
}

std::string Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// A ".git" file's "gitdir: PATH", relative to the folder the file is in.
std::string GitDirOfFile(const std::string& file, const std::string& folder) {
  const std::string text = ReadSmallFile(file);
  if (text.rfind("gitdir:", 0) != 0) return {};
  std::string path = Trim(std::string_view(text).substr(7));
  if (path.empty()) return {};
  // FOLDER ends in '/': "../r/x" read in "/w/a/" becomes "/w/a/../r/x", which RealFolder reduces
  // to "/w/r/x/" if there are no links on the way.
  if (path[0] != '/') path = folder + path;
  return RealFolder(path);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeFolder() { return Environment("HOME"); }

std::string XdgConfigHome() {
  const std::string xdg = Environment("XDG_CONFIG_HOME");
  if (!xdg.empty()) return WithSlash(xdg);
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : WithSlash(home) + ".config/";
}

bool TrueText(std::string value) {
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value == "1" || value == "true" || value == "yes" || value == "on";
}

// The value after '=' as Git reads it: quotes group, a backslash escapes,
// '#' or ';' outside quotes starts a comment, outer blanks go.
std::string ConfigValue(std::string_view raw) {
  std::string value;
  bool quoted = false;
  size_t keptUpTo = 0;  // value's length without trailing unquoted blanks
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '"') {
      quoted = !quoted;
      keptUpTo = value.size();
      continue;
    }
    // A backslash as the last character fails this test and is kept as an ordinary character.
    if (c == '\\' && i + 1 < raw.size()) {
      const char next = raw[++i];
      value += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'b' ? '\b' : next;
      keptUpTo = value.size();
      continue;
    }
    if (!quoted && (c == '#' || c == ';')) break;
    if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      // Blanks go in at once, but keptUpTo stays behind until a later character confirms them. For
      // "a b  # c" value grows to five characters while keptUpTo stops at 3, so the resize gives
      // "a b".
      if (!value.empty()) value += c;
      continue;
    }
    value += c;
    keptUpTo = value.size();
  }
  value.resize(keptUpTo);
  return value;
}

// core.excludesFile as FILE sets it, into SETTING (left as it was when the
// file does not set it).
void ReadExcludesSetting(const std::string& file, std::string& setting) {
  std::ifstream in(file);
  std::string line;
  bool inCore = false;
  while (std::getline(in, line)) {
    std::string_view text = line;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    if (text.empty() || text[0] == '#' || text[0] == ';') continue;
    if (text[0] == '[') {
      const size_t close = text.find(']');
      // A header with a subsection, such as [core "x"], keeps the quoted part in its name and so
      // does not count as core.
      std::string section = Trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      for (char& c : section) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      inCore = section == "core";
      if (close == std::string_view::npos) continue;
      // A setting may follow its header on the same line, as in "[core] excludesFile = x", so the
      // rest of the line is read on.
      text.remove_prefix(close + 1);
      while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
      if (text.empty()) continue;
    }
    if (!inCore) continue;
    const size_t equals = text.find('=');
    std::string key = Trim(text.substr(0, equals));
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key != "excludesfile" || equals == std::string_view::npos) continue;
    // There is no early exit: a later line in the same file overwrites an earlier one.
    setting = ConfigValue(text.substr(equals + 1));
  }
}

}  // namespace

std::optional<WorkTree> FindWorkTree(const std::string& folder) {
  const std::string start = RealFolder(folder.empty() ? std::string(".") : folder);
  if (start.empty()) return std::nullopt;
  for (std::string top = start;;) {
    const std::string dotGit = top + ".git";
    std::string gitDir;
    if (IsFolder(dotGit)) {
      gitDir = RealFolder(dotGit);
    } else if (IsFile(dotGit)) {
      gitDir = GitDirOfFile(dotGit, top);
    }
    // A ".git" that leads to no HEAD does not end the search; the climb goes on to the parent.
    if (!gitDir.empty() && IsFile(gitDir + "HEAD")) {
      WorkTree tree;
      tree.top = top;
      tree.gitDir = gitDir;
      tree.commonDir = gitDir;
      // In a linked work tree Git keeps a commondir file here that names the main repository
      // folder, often relative to gitDir, as "../..". Without a usable one commonDir stays equal
      // to gitDir.
      const std::string common = Trim(ReadSmallFile(gitDir + "commondir"));
      if (!common.empty()) {
        const std::string resolved = RealFolder(common[0] == '/' ? common : gitDir + common);
        if (!resolved.empty()) tree.commonDir = resolved;
      }
      tree.startFromTop = start.substr(top.size());
      // Inside the repository folder itself there is no work tree.
      if ((start + "/").rfind(gitDir, 0) == 0 || start.rfind(gitDir, 0) == 0) return std::nullopt;
      return tree;
    }
    if (top == "/") return std::nullopt;
    // Drops the last folder: "/a/b/" becomes "/a/b", whose last '/' is at 2, and the resize to 3
    // leaves "/a/".
    top.pop_back();
    top.resize(top.rfind('/') + 1);
  }
}

std::string UserExcludesFile(const std::string& commonDir) {
  std::string setting;
  if (!TrueText(Environment("GIT_CONFIG_NOSYSTEM"))) ReadExcludesSetting("/etc/gitconfig", setting);
  const std::string xdg = XdgConfigHome();
  if (!xdg.empty()) ReadExcludesSetting(xdg + "git/config", setting);
  const std::string home = HomeFolder();
  if (!home.empty()) ReadExcludesSetting(WithSlash(home) + ".gitconfig", setting);
  ReadExcludesSetting(commonDir + "config", setting);
  if (setting.empty()) return xdg.empty() ? std::string() : xdg + "git/ignore";
  // Only "~/" is expanded, and only with a home folder; when HOME is unset the text is returned as
  // configured.
  if (setting.rfind("~/", 0) == 0 && !home.empty()) return WithSlash(home) + setting.substr(2);
  return setting;
}

}  // namespace gleaner
