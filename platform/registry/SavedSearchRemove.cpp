#include "platform/registry/SavedSearchStore.h"

namespace gleaner {

SavedSearchWrite RemoveSavedSearch(const SavedSearch& search, const QString& storePath) {
  SavedSearchWrite result;
  TRegistry registry(storePath);
  std::optional<std::string> stored = OpenSavedSearches(registry, result);
  if (!stored) return result;
  std::string& text = *stored;
  // The entry's own bytes are cut out; every other entry stays byte for
  // byte as stored, whatever else the value holds.
  const std::string entry = EntryText(search);
  size_t at = text.find(entry);
  // Only a whole entry: the same bytes may end a longer one's directory.
  while (at != std::string::npos && at != 0 &&
         std::string_view(text).substr(0, at).ends_with(kEntryEnd) == false) {
    at = text.find(entry, at + 1);
  }
  if (at == std::string::npos) {
    registry.CloseKey();
    return result;  // gone already (another copy of the program removed it)
  }
  text.erase(at, entry.size());
  registry.Write(kSearchesValue, RegValue::String(std::move(text)));
  result.error = registry.CloseKey();
  return result;
}

}  // namespace gleaner
