// Where the Git rules of a folder come from, read from the files alone
// (Git itself is never run): the top of the work tree the folder is in,
// found by the nearest ".git" folder, or ".git" file naming one
// ("gitdir: PATH"), at or above it; the repository's info/exclude; and the
// user's excludes file, core.excludesFile as the configuration files set it
// (the system's unless GIT_CONFIG_NOSYSTEM, then $XDG_CONFIG_HOME/git/config,
// ~/.gitconfig and the repository's config, the last one read winning), by
// default $XDG_CONFIG_HOME/git/ignore (~/.config/git/ignore without it).
//
// Contract: FindWorkTree answers nothing when no ".git" leading to a
// repository (one with a HEAD) is met on the way up. Paths it answers are
// absolute and end in '/' (files: without). A "~/" in a configured path is
// the home folder.
//
// Failure: none; what cannot be read counts as absent (an unreadable
// ignore file is the walk's to tell, see ReadIgnoreFile). Thread-safe.
#pragma once

#include <optional>
#include <string>

namespace gleaner {

struct WorkTree {
  std::string top;       // the work tree's top folder
  std::string gitDir;    // the repository folder
  std::string commonDir;  // where info/ and config are (gitDir, or a linked work tree's main one)
  // The start folder's path from the top: empty at the top, else ending in '/'.
  std::string startFromTop;
};

// The work tree FOLDER is in (FOLDER need not be absolute).
std::optional<WorkTree> FindWorkTree(const std::string& folder);

// The user's excludes file for the repository at COMMONDIR.
std::string UserExcludesFile(const std::string& commonDir);

}  // namespace gleaner
