// What the program keeps of its windows and of the last session between one
// run and the next, beside the Settings in the same store: the main window's
// place, size and split, the file list's column widths and the viewer's
// size; and, when the user asks for it, the start folder, the option boxes,
// the file specifications and the search history.
//
// Every value is optional: a missing value, one of the wrong type or one
// outside its bounds is left out (read as "nothing remembered"), so a
// damaged or hand-edited store never gives a window of no size or off any
// screen by millions of pixels. The search history is merged as it is
// stored: newest first, an entry equal to a newer one dropped, empty ones
// dropped, at most kHistoryLimit entries, each at most kHistoryEntryBytes.
//
// Failure: none; bad values are left out as said. Window-free, no state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/settings_store.h"

namespace gleaner {

inline constexpr int kHistoryLimit = 50;
inline constexpr size_t kHistoryEntryBytes = 4096;
// Larger than any screen made, small enough that sums of them never overflow.
inline constexpr int kMaxWindowExtent = 32768;
inline constexpr int kFileListColumns = 6;
// The file list's column that takes what the window is wider than its base
// layout (Directory, whose paths are the longest); the stored widths are
// those at the base width.
inline constexpr int kFileListSlackColumn = 1;

struct WindowPlace {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

struct WindowState {
  std::optional<WindowPlace> main;  // the main window's frame-less geometry
  bool maximized = false;
  int splitFiles = 0, splitLines = 0;  // 0: none remembered
  std::vector<int> fileColumns;        // empty, or kFileListColumns widths
  int viewerWidth = 0, viewerHeight = 0;
  friend bool operator==(const WindowState&, const WindowState&) = default;
};

struct RememberedSearch {
  bool remember = false;  // the Preferences box; off keeps nothing of a session
  std::string folder;
  std::string options;  // the option letters of a saved search
  std::string fileSpecs;
  std::vector<std::string> history;  // newest first
  friend bool operator==(const RememberedSearch&, const RememberedSearch&) = default;
};

// The value of the Preferences box (an integer, 0 or 1; default 0).
inline constexpr std::string_view kRememberValue = "RememberSession";

WindowState ReadWindowState(const RegKey* key);
// The main window's values (the viewer's size is not among them).
std::vector<std::pair<std::string_view, RegValue>> WindowStateValues(const WindowState& state);
std::vector<std::pair<std::string_view, RegValue>> ViewerSizeValues(int width, int height);

// Only the box when it is off: what was remembered before stays unread.
RememberedSearch ReadRememberedSearch(const RegKey* key);
// The box, and the session's values when it is on.
std::vector<std::pair<std::string_view, RegValue>> RememberedSearchValues(
    const RememberedSearch& search);

// ITEMS (newest first) merged as the history is kept.
std::vector<std::string> MergedHistory(const std::vector<std::string>& items);

}  // namespace gleaner
