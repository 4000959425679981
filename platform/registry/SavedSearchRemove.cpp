#include "platform/registry/SavedSearchStore.h"

namespace gleaner {

SavedSearchWrite RemoveSavedSearch(const SavedSearch& search, const QString& storePath) {
  SavedSearchWrite result;
  TRegistry registry(storePath);
  registry.OpenKey(kSettingsKey, true);
  result.damage = registry.TakeDamageReport();
  StringRead old = ReadString(registry.Key(), kSearchesValue);
  if (old.error) {
    result.error = *old.error;
    registry.CloseKey();
    return result;
  }
  // The entry's own bytes are cut out; every other entry stays byte for
  // byte as stored, whatever else the value holds.
  const std::string entry = EntryText(search);
  size_t at = old.text.find(entry);
  // Only a whole entry: the same bytes may end a longer one's directory.
  while (at != std::string::npos && at != 0 &&
         std::string_view(old.text).substr(0, at).ends_with(kEntryEnd) == false) {
    at = old.text.find(entry, at + 1);
  }
  if (at == std::string::npos) {
    registry.CloseKey();
    return result;  // gone already (another copy of the program removed it)
  }
  old.text.erase(at, entry.size());
  registry.Write(kSearchesValue, RegValue::String(std::move(old.text)));
  result.error = registry.CloseKey();
  return result;
}

}  // namespace gleaner
