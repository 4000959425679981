// The typed values under one key of the settings store, and the rules by
// which the Settings are read from them and written back.
//
// A RegKey is a plain ordered table of named values, each a 32-bit integer,
// a string (UTF-8 text) or a value of some other type kept as its raw bytes
// so that it survives a rewrite. Names compare without regard to ASCII case,
// as the store's names do.
//
// ReadSettings takes the values in the fixed reading order: strings first
// (an empty or missing one takes its default), then integers (a missing one
// takes its default), then the hint switch (non-zero is on; missing is on).
// A value stored with another type than its own is an error "Invalid data
// type for 'Name'": it is collected, that value takes its default and the
// rest is still read, so one bad value never blanks the Settings after it.
// An integer outside its range (core/settings/stored_bounds.h) takes the
// nearest bound, with a sentence collected the same way.
//
// Failure: only as the collected error texts. Window-free, no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/settings.h"
#include "core/settings/settings_defaults.h"

namespace gleaner {

enum class RegDataType { String, Integer, Other };

struct RegValue {
  RegDataType type = RegDataType::String;
  std::string text;        // String: the text
  uint32_t integer = 0;    // Integer: the 32 bits as stored
  std::string otherKind;   // Other: the form it was written in ("hex", "hex(7)")
  std::string otherBytes;  // Other: its bytes, untouched

  static RegValue String(std::string text);
  static RegValue Integer(int32_t value);
  friend bool operator==(const RegValue&, const RegValue&) = default;
};

class RegKey {
 public:
  // Null when no value of that name is held.
  const RegValue* Find(std::string_view name) const;
  // Replaces the value of that name in its place, or appends it.
  void Set(std::string_view name, RegValue value);
  bool Empty() const { return values_.empty(); }
  const std::vector<std::pair<std::string, RegValue>>& Values() const { return values_; }
  friend bool operator==(const RegKey&, const RegKey&) = default;

 private:
  std::vector<std::pair<std::string, RegValue>> values_;
};

// The text of the store's type error for value NAME.
std::string InvalidDataTypeText(std::string_view name);
// The text of the store's write error for value NAME.
std::string FailedToSetDataText(std::string_view name);

// A string value: missing reads as empty; another type is the type error.
struct StringRead {
  std::string text;
  std::optional<std::string> error;
};
StringRead ReadString(const RegKey& key, std::string_view name);
// An integer value; nothing when missing or not stored as an integer.
std::optional<int32_t> ReadInteger(const RegKey& key, std::string_view name);

// The key of the Settings and the saved searches.
inline constexpr std::string_view kSettingsKey = "Software\\Sifter";
// The value of the zip extraction password (a string; no dialog control).
inline constexpr std::string_view kExtractPasswordValue = "ExtractPassword";
// The value of the number of searching threads (an integer; no dialog control).
inline constexpr std::string_view kThreadsValue = "Threads";
// The value of "Legacy text encoding" (a string; a name the system does not
// offer reads as the default).
inline constexpr std::string_view kLegacyTextEncodingValue = "LegacyTextEncoding";
// The value of "Context lines" (an integer, 0 to 10).
inline constexpr std::string_view kContextLinesValue = "ContextLines";

// Replace's values (integers; no Preferences control, so the dialog's OK
// leaves them alone; the replace dialog writes ReplaceKeepMtime).
inline constexpr std::string_view kReplaceUndoRunsValue = "ReplaceUndoRuns";
inline constexpr std::string_view kReplaceUndoMaxMBValue = "ReplaceUndoMaxMB";
inline constexpr std::string_view kReplaceKeepMtimeValue = "ReplaceKeepMtime";

struct LoadedSettings {
  Settings settings;  // settings.ShowHint is the hint switch as read
  std::string ExtractPassword;
  std::vector<std::string> errors;  // one text per value of the wrong type
};

// KEY null: the key is not in the store, every value takes its default.
LoadedSettings ReadSettings(const RegKey* key);

// The values the Preferences dialog stores, in their writing order
// (ShowHint as 1 or 0). The password and the thread count are not among
// them: what the store holds for those is left alone.
std::vector<std::pair<std::string_view, RegValue>> SettingsValues(const Settings& settings);

}  // namespace gleaner
