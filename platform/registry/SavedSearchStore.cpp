/*
 * Edits the saved searches as raw text in one registry value. For a change, OpenSavedSearches
 * opens the key and returns the old text, and the caller writes the new text and closes the key.
 * The error from that closing is the result of the change. Reading opens the key read-only and
 * parses the text.
 */
#include "platform/registry/SavedSearchStore.h"

#include <utility>

namespace gleaner {

SavedSearchWrite AddSavedSearch(const SavedSearch& search, const QString& storePath) {
  SavedSearchWrite result;
  if (auto field = RefusedField(search)) {
    result.error = "The " + *field +
                   " holds the character U+007F or U+0080, which a saved search cannot keep; "
                   "the search was not saved.";
    return result;
  }
  TRegistry registry(storePath);
  const std::optional<std::string> old = OpenSavedSearches(registry, result);
  if (!old) return result;
  // Nothing of the old text is parsed: with B, A stored, adding C writes C, B, A.
  registry.Write(kSearchesValue, RegValue::String(EntryText(search) + *old));
  result.error = registry.CloseKey();
  return result;
}

std::optional<std::string> OpenSavedSearches(TRegistry& registry, SavedSearchWrite& result) {
  registry.OpenKey(kSettingsKey, true);
  // Taken before the read, so the damage report reaches the caller even when the read fails.
  result.damage = registry.TakeDamageReport();
  StringRead old = ReadString(registry.Key(), kSearchesValue);
  if (old.error) {
    result.error = *old.error;
    registry.CloseKey();
    return std::nullopt;
  }
  return std::move(old.text);
}

SavedSearchRead ReadSavedSearches(const QString& storePath) {
  SavedSearchRead result;
  TRegistry registry(storePath);
  const bool open = registry.OpenKeyReadOnly(kSettingsKey);
  result.damage = registry.TakeDamageReport();
  if (!open) return result;
  StringRead value = ReadString(registry.Key(), kSearchesValue);
  result.error = value.error;
  result.searches = ParseSearches(value.text);
  return result;
}

}  // namespace gleaner
