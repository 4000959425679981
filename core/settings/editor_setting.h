// The Editor setting: the command line that Edit starts, as stored, or the
// default one (DefaultEditor, settings.h) while none is stored. The default
// is looked up along the search path only when the value is read, so that
// a run that never edits (the command line's search, most of the window's
// life) pays none of the hundreds of look-ups it takes; it is looked up
// again at every read, so an editor installed meanwhile is found.
//
// Contract: a setting made from a text holds that text, empty included
// (an empty stored value is the store's to turn into the default, as it
// does for every text); a default-made one reads as DefaultEditor() at the
// moment of the read. Two settings are equal when they read the same, two
// defaults without a look-up.
//
// Failure: none; a read never throws beyond what DefaultEditor may.
// Thread safety: a plain value, no state of its own beyond the text.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

namespace gleaner {

class EditorSetting {
 public:
  EditorSetting() = default;  // the default editor
  EditorSetting(std::string command) : command_(std::move(command)) {}  // NOLINT: a stored text
  EditorSetting(const char* command) : command_(std::string(command)) {}  // NOLINT: a stored text

  std::string Value() const;
  operator std::string() const { return Value(); }  // NOLINT: read where a text is wanted
  bool IsDefault() const { return !command_.has_value(); }

  friend bool operator==(const EditorSetting& a, const EditorSetting& b);
  friend std::ostream& operator<<(std::ostream& out, const EditorSetting& setting);

 private:
  std::optional<std::string> command_;
};

}  // namespace gleaner
