/*
 * Holds the table of typed values under one key and reads the Settings out of it. Each read looks
 * the name up in the RegKey, checks the stored type and then either takes the value or falls back
 * to a default, adding a sentence to one shared error list when something stored could not be used
 * as it was. Integers also pass through Bounded before they reach the Settings. SettingsValues
 * goes the other way and turns Settings into named values, which a caller can put into a key with
 * Set.
 */
#include "core/settings/settings_store.h"

#include <algorithm>

#include "core/settings/stored_bounds.h"

namespace gleaner {
namespace {

// The form of std::equal that takes both ends also compares the lengths, so "Editor" and "Editors"
// differ and neither view is read past its end. Only A to Z are folded; bytes of other UTF-8
// letters must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// A value of another type comes back from ReadString with empty text, so it takes the fallback by
// the same test as a missing or empty one; only the wrong type adds an error.
std::string StringOrDefault(const RegKey* key, std::string_view name, const std::string& fallback,
                            std::vector<std::string>& errors) {
  if (key == nullptr) return fallback;
  StringRead read = ReadString(*key, name);
  if (read.error) errors.push_back(*read.error);
  return read.text.empty() ? fallback : read.text;
}

// A number stored as text, or out of its range, is told like a string of
// the wrong type: silently replaced, it would be lost at the next save.
int IntegerOrDefault(const RegKey* key, std::string_view name, int fallback,
                     std::vector<std::string>& errors) {
  if (key == nullptr) return fallback;
  const RegValue* value = key->Find(name);
  if (value == nullptr) return fallback;
  if (value->type != RegDataType::Integer) {
    errors.push_back(InvalidDataTypeText(name));
    return fallback;
  }
  // The stored bits are read as signed before the range is checked: dword 0000012c is 300,
  // ffffffff is -1.
  return Bounded(name, static_cast<int32_t>(value->integer), errors);
}

}  // namespace

RegValue RegValue::String(std::string text) {
  RegValue value;
  value.type = RegDataType::String;
  value.text = std::move(text);
  return value;
}

// The cast to unsigned keeps the 32 bits, so a negative number survives: -1 is held as ffffffff,
// and the readers' cast back gives -1 again.
RegValue RegValue::Integer(int32_t integer) {
  RegValue value;
  value.type = RegDataType::Integer;
  value.integer = static_cast<uint32_t>(integer);
  return value;
}

// The pointer leads into the key's own table. A later Set may overwrite the value or move the
// table as it grows, so do not hold the pointer across a Set.
const RegValue* RegKey::Find(std::string_view name) const {
  for (const auto& [stored, value] : values_) {
    if (SameName(stored, name)) return &value;
  }
  return nullptr;
}

// A replaced value keeps its place and the spelling of its name: setting "editor" where "Editor"
// is held changes only the value. As long as values are added through here, no two names in a key
// differ only in ASCII case.
void RegKey::Set(std::string_view name, RegValue value) {
  for (auto& [stored, held] : values_) {
    if (SameName(stored, name)) {
      held = std::move(value);
      return;
    }
  }
  values_.emplace_back(std::string(name), std::move(value));
}

std::string InvalidDataTypeText(std::string_view name) {
  return "Invalid data type for '" + std::string(name) + "'";
}

std::string FailedToSetDataText(std::string_view name) {
  return "Failed to set data for '" + std::string(name) + "'";
}

// A missing value and a stored empty string give the same result, empty text without an error; a
// caller that must tell them apart has to use Find.
StringRead ReadString(const RegKey& key, std::string_view name) {
  const RegValue* value = key.Find(name);
  if (value == nullptr) return {};
  if (value->type != RegDataType::String) return {{}, InvalidDataTypeText(name)};
  return {value->text, std::nullopt};
}

std::optional<int32_t> ReadInteger(const RegKey& key, std::string_view name) {
  const RegValue* value = key.Find(name);
  if (value == nullptr || value->type != RegDataType::Integer) return std::nullopt;
  return static_cast<int32_t>(value->integer);
}

namespace {

// An encoding the converter lacks would never be read in: a stored name
// that is none of those offered (an empty one too) is told, and the
// default used.
std::string StoredLegacyEncoding(const RegKey* key, std::vector<std::string>& errors) {
  const std::string fallback(kDefaultLegacyEncoding);
  const RegValue* value = key != nullptr ? key->Find(kLegacyTextEncodingValue) : nullptr;
  if (value == nullptr) return fallback;
  // Called here for its error text when the type is wrong; the next line then returns the default,
  // so the same value is not reported a second time as an unknown encoding.
  const std::string stored = StringOrDefault(key, kLegacyTextEncodingValue, fallback, errors);
  if (value->type != RegDataType::String) return fallback;
  const std::string known = KnownLegacyEncoding(stored);
  // Compared with the text as stored, because STORED already holds the default when that text is
  // empty, and an empty name has to be told. The known spelling is returned, so a name that
  // differs only in ASCII case is accepted and brought into the usual form.
  if (SameName(known, value->text)) return known;
  constexpr size_t kShown = 40;
  const std::string shown = value->text.size() > kShown ? value->text.substr(0, kShown) + "..." : value->text;
  errors.push_back("The stored value of '" + std::string(kLegacyTextEncodingValue) + "' (\"" + shown +
                   "\") is not one of the encodings offered; " + fallback + " is used.");
  return fallback;
}

}  // namespace

// Errors gather in reading order, so moving a line here also changes the order in which the
// messages come. With a null KEY no read adds an error.
LoadedSettings ReadSettings(const RegKey* key) {
  const Settings defaults;
  LoadedSettings loaded;
  Settings& s = loaded.settings;
  std::vector<std::string>& errors = loaded.errors;
  s.MatchFontName = StringOrDefault(key, "MatchFontName", defaults.MatchFontName, errors);
  s.ViewerFontName = StringOrDefault(key, "ViewerFontName", defaults.ViewerFontName, errors);
  s.PrintFontName = StringOrDefault(key, "PrintFontName", defaults.PrintFontName, errors);
  // Left the default, which is looked up only when read, unless one is stored.
  if (key != nullptr) {
    // Does not go through StringOrDefault, since that needs the fallback as a string and would
    // force the editor lookup even when an editor is stored.
    StringRead editor = ReadString(*key, "Editor");
    if (editor.error) errors.push_back(*editor.error);
    if (!editor.text.empty()) s.Editor = std::move(editor.text);
  }
  s.LegacyTextEncoding = StoredLegacyEncoding(key, errors);
  loaded.ExtractPassword =
      StringOrDefault(key, kExtractPasswordValue, kDefaultExtractPassword, errors);

  s.MatchFontSize = IntegerOrDefault(key, "MatchFontSize", defaults.MatchFontSize, errors);
  s.ViewerFontSize = IntegerOrDefault(key, "ViewerFontSize", defaults.ViewerFontSize, errors);
  s.PrintFontSize = IntegerOrDefault(key, "PrintFontSize", defaults.PrintFontSize, errors);
  s.MaxMatchLen = IntegerOrDefault(key, "MaxMatchLen", defaults.MaxMatchLen, errors);
  s.MaxMatches = IntegerOrDefault(key, "MaxMatches", defaults.MaxMatches, errors);
  s.ViewerTextColor = IntegerOrDefault(key, "ViewerTextColor", defaults.ViewerTextColor, errors);
  s.ViewerHighColor = IntegerOrDefault(key, "ViewerHighColor", defaults.ViewerHighColor, errors);
  s.Threads = IntegerOrDefault(key, kThreadsValue, defaults.Threads, errors);
  s.ContextLines = IntegerOrDefault(key, kContextLinesValue, defaults.ContextLines, errors);
  s.ReplaceUndoRuns = IntegerOrDefault(key, kReplaceUndoRunsValue, defaults.ReplaceUndoRuns, errors);
  s.ReplaceUndoMaxMB = IntegerOrDefault(key, kReplaceUndoMaxMBValue, defaults.ReplaceUndoMaxMB, errors);
  // Switches are stored as integers, so the fallback is written as a number that has to agree with
  // the default in Settings: 0 here, 1 for ShowHint below.
  s.ReplaceKeepMtime = IntegerOrDefault(key, kReplaceKeepMtimeValue, 0, errors) != 0;

  s.ShowHint = IntegerOrDefault(key, "ShowHint", 1, errors) != 0;
  return loaded;
}

// A setting left out of this list is read but not written through it, as with Threads and the
// three Replace values. A new entry needs the same name and type that ReadSettings expects, or the
// next read reports it and takes the default.
std::vector<std::pair<std::string_view, RegValue>> SettingsValues(const Settings& s) {
  return {{"MaxMatchLen", RegValue::Integer(s.MaxMatchLen)},
          {"MaxMatches", RegValue::Integer(s.MaxMatches)},
          {"ShowHint", RegValue::Integer(s.ShowHint ? 1 : 0)},
          {"Editor", RegValue::String(s.Editor)},
          {"MatchFontName", RegValue::String(s.MatchFontName)},
          {"MatchFontSize", RegValue::Integer(s.MatchFontSize)},
          {"ViewerFontName", RegValue::String(s.ViewerFontName)},
          {"ViewerFontSize", RegValue::Integer(s.ViewerFontSize)},
          {"PrintFontName", RegValue::String(s.PrintFontName)},
          {"PrintFontSize", RegValue::Integer(s.PrintFontSize)},
          {"ViewerTextColor", RegValue::Integer(s.ViewerTextColor)},
          {"ViewerHighColor", RegValue::Integer(s.ViewerHighColor)},
          {kLegacyTextEncodingValue, RegValue::String(s.LegacyTextEncoding)},
          {kContextLinesValue, RegValue::Integer(s.ContextLines)}};
}

}  // namespace gleaner
