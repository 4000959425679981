// The folder facts the directory list box shows: a path's chain of folders
// from the root down, and a folder's subfolders in display order.
//
// Contract: paths are byte strings as the file system holds them (no
// decoding, so any name survives a round trip). Folder paths have no
// trailing separator except the root "/". Subfolders exclude "." and ".."
// and names beginning with "." (hidden, as the desktop hides them); links to
// folders count as folders. Order: case-insensitive on the displayed name,
// ties in byte order.
//
// Failure: a folder that cannot be read has no subfolders; nothing throws.
#pragma once

#include <string>
#include <vector>

namespace gleaner {

// "/a//b/./c/" -> "/a/b/c"; a relative path is taken from the current
// directory; ".." is resolved by name, without following links.
std::string NormalFolderPath(const std::string& path);

// "/a/b" -> {"/", "/a", "/a/b"}.
std::vector<std::string> FolderChain(const std::string& normalPath);

// The last component of a normal path ("/" for the root).
std::string FolderName(const std::string& normalPath);

// FOLDER joined with NAME.
std::string ChildFolderPath(const std::string& folder, const std::string& name);

// The names of FOLDER's subfolders, sorted for display.
std::vector<std::string> SubfolderNames(const std::string& folder);

bool IsFolder(const std::string& path);

}  // namespace gleaner
