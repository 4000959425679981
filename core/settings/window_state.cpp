/*
 * Converts window geometry and the last session between a RegKey and plain structs. The reading
 * functions drop bad values silently and accept numbers that belong together only as a group. The
 * writing functions return name and value pairs for the caller to store, clamping geometry and
 * leaving out what is not known. MergedHistory runs in both directions, so its limits hold for
 * what is read as well as for what is written.
 */
#include "core/settings/window_state.h"

#include <algorithm>
#include <charconv>

namespace gleaner {
namespace {

constexpr std::string_view kLeft = "WindowLeft", kTop = "WindowTop", kWidth = "WindowWidth",
                           kHeight = "WindowHeight", kMaximized = "WindowMaximized",
                           kSplitFiles = "SplitFiles", kSplitLines = "SplitMatches",
                           kColumns = "FileColumns", kViewerWidth = "ViewerWidth",
                           kViewerHeight = "ViewerHeight";
constexpr std::string_view kFolder = "LastFolder", kOptions = "LastOptions",
                           kFileSpecs = "LastFileSpecs", kHistory = "SearchHistory";
// History entries are typed into a one-line field: a line feed never
// belongs to one.
constexpr char kHistorySeparator = '\n';

// Drops an out-of-range number where the settings' three-argument Bounded would clamp and report
// it: a stored width of 0 means nothing remembered, not 1.
std::optional<int> Bounded(const RegKey& key, std::string_view name, int least, int most) {
  const std::optional<int32_t> value = ReadInteger(key, name);
  if (!value || *value < least || *value > most) return std::nullopt;
  return *value;
}

std::optional<std::string> StringOf(const RegKey& key, std::string_view name) {
  StringRead read = ReadString(key, name);
  // ReadString returns empty text for a missing value too, so Find is needed to keep a stored
  // empty string distinct from an absent one.
  if (read.error || key.Find(name) == nullptr) return std::nullopt;
  return std::move(read.text);
}

// The parts are views into TEXT, whose characters must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    // With no separator left, min turns npos into the length of the rest, so `end + 1` cannot wrap
    // to 0 and the loop finishes. An empty piece in the middle is kept, one after a final
    // separator is not: "a,,b," gives "a", "" and "b".
    const size_t end = std::min(text.find(separator), text.size());
    parts.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return parts;
}

std::vector<int> ColumnWidths(std::string_view text) {
  std::vector<int> widths;
  for (std::string_view part : Split(text, ',')) {
    int width = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), width);
    // from_chars stops at the first character that is no digit and skips no blanks, so the end
    // check refuses "12px" and the error check " 12". One bad width discards the whole list,
    // because the widths are matched to columns by position.
    if (error != std::errc() || end != part.data() + part.size() || width < 1 ||
        width > kMaxWindowExtent) {
      return {};
    }
    widths.push_back(width);
  }
  if (widths.size() != kFileListColumns) return {};
  return widths;
}

std::string Joined(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (const std::string& part : parts) {
    // The separator is added only once there is text, so a leading empty part would leave no
    // trace. Both callers pass non-empty parts: numbers, and entries that MergedHistory has
    // filtered.
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

}  // namespace

WindowState ReadWindowState(const RegKey* key) {
  WindowState state;
  if (key == nullptr) return state;
  const auto left = Bounded(*key, kLeft, -kMaxWindowExtent, kMaxWindowExtent);
  const auto top = Bounded(*key, kTop, -kMaxWindowExtent, kMaxWindowExtent);
  const auto width = Bounded(*key, kWidth, 1, kMaxWindowExtent);
  const auto height = Bounded(*key, kHeight, 1, kMaxWindowExtent);
  // All four numbers or none: a position without a valid size would not describe a window.
  if (left && top && width && height) state.main = WindowPlace{*left, *top, *width, *height};
  state.maximized = Bounded(*key, kMaximized, 0, 1).value_or(0) == 1;
  const auto files = Bounded(*key, kSplitFiles, 1, kMaxWindowExtent);
  const auto lines = Bounded(*key, kSplitLines, 1, kMaxWindowExtent);
  if (files && lines) {
    state.splitFiles = *files;
    state.splitLines = *lines;
  }
  if (auto columns = StringOf(*key, kColumns)) state.fileColumns = ColumnWidths(*columns);
  const auto viewerWidth = Bounded(*key, kViewerWidth, 1, kMaxWindowExtent);
  const auto viewerHeight = Bounded(*key, kViewerHeight, 1, kMaxWindowExtent);
  if (viewerWidth && viewerHeight) {
    state.viewerWidth = *viewerWidth;
    state.viewerHeight = *viewerHeight;
  }
  return state;
}

std::vector<std::pair<std::string_view, RegValue>> WindowStateValues(const WindowState& state) {
  std::vector<std::pair<std::string_view, RegValue>> values;
  const auto add = [&values](std::string_view name, int value) {
    // Limits only the magnitude: a left edge of -40000 is stored as -32768, which ReadWindowState
    // still accepts.
    values.emplace_back(name, RegValue::Integer(std::clamp(value, -kMaxWindowExtent, kMaxWindowExtent)));
  };
  if (state.main) {
    add(kLeft, state.main->left);
    add(kTop, state.main->top);
    add(kWidth, state.main->width);
    add(kHeight, state.main->height);
  }
  add(kMaximized, state.maximized ? 1 : 0);
  if (state.splitFiles > 0 && state.splitLines > 0) {
    add(kSplitFiles, state.splitFiles);
    add(kSplitLines, state.splitLines);
  }
  // ColumnWidths refuses any other number of widths, so such a list is not written at all.
  if (state.fileColumns.size() == kFileListColumns) {
    std::vector<std::string> widths;
    for (int width : state.fileColumns) {
      widths.push_back(std::to_string(std::clamp(width, 1, kMaxWindowExtent)));
    }
    values.emplace_back(kColumns, RegValue::String(Joined(widths, ',')));
  }
  return values;
}

std::vector<std::pair<std::string_view, RegValue>> ViewerSizeValues(int width, int height) {
  // The lower bound is 1 because ReadWindowState ignores both viewer numbers when either is below
  // that.
  return {{kViewerWidth, RegValue::Integer(std::clamp(width, 1, kMaxWindowExtent))},
          {kViewerHeight, RegValue::Integer(std::clamp(height, 1, kMaxWindowExtent))}};
}

RememberedSearch ReadRememberedSearch(const RegKey* key) {
  RememberedSearch search;
  if (key == nullptr) return search;
  search.remember = Bounded(*key, kRememberValue, 0, 1).value_or(0) == 1;
  if (!search.remember) return search;
  search.folder = StringOf(*key, kFolder).value_or("");
  search.options = StringOf(*key, kOptions).value_or("");
  search.fileSpecs = StringOf(*key, kFileSpecs).value_or("");
  std::vector<std::string> history;
  const std::string stored = StringOf(*key, kHistory).value_or("");
  // The views from Split point into `stored`, which is why the text is held in a named local and
  // each entry is copied into `history`.
  for (std::string_view entry : Split(stored, kHistorySeparator)) {
    history.emplace_back(entry);
  }
  search.history = MergedHistory(history);
  return search;
}

std::vector<std::pair<std::string_view, RegValue>> RememberedSearchValues(
    const RememberedSearch& search) {
  std::vector<std::pair<std::string_view, RegValue>> values;
  values.emplace_back(kRememberValue, RegValue::Integer(search.remember ? 1 : 0));
  // With the box off the list holds the box alone, so these pairs neither overwrite nor clear
  // session values stored earlier.
  if (!search.remember) return values;
  values.emplace_back(kFolder, RegValue::String(search.folder));
  values.emplace_back(kOptions, RegValue::String(search.options));
  values.emplace_back(kFileSpecs, RegValue::String(search.fileSpecs));
  values.emplace_back(kHistory, RegValue::String(Joined(MergedHistory(search.history), kHistorySeparator)));
  return values;
}

std::vector<std::string> MergedHistory(const std::vector<std::string>& items) {
  std::vector<std::string> merged;
  for (const std::string& item : items) {
    // The length is counted in bytes, not characters. An entry holding a line feed has to go,
    // since it would come back from the joined text as two.
    if (item.empty() || item.size() > kHistoryEntryBytes ||
        item.find(kHistorySeparator) != std::string::npos) {
      continue;
    }
    // The first occurrence wins, which in a newest-first list is the newest: B, A, B becomes B, A.
    if (std::find(merged.begin(), merged.end(), item) != merged.end()) continue;
    merged.push_back(item);
    // Only accepted entries count towards the limit, so skipped ones use up no places.
    if (merged.size() == kHistoryLimit) break;
  }
  return merged;
}

}  // namespace gleaner
