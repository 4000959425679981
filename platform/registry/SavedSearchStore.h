// The saved searches in the store: adding one in front of the others and
// reading them all, each in one visit to the store.
//
// AddSavedSearch reads "Searches", puts the new entry first and writes it
// back while holding the store's lock, so two running copies that save at
// the same moment both keep their entry. It refuses (writing nothing) a
// search with a field holding one of the terminators, and a "Searches"
// stored with a type other than a string (it would be lost).
//
// Failure: as values: the refusal's or the store's error text; a damaged
// store file is reported (DAMAGE) and set aside as TRegistry does.
// User-interface thread; processes are serialised by the store's lock.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/saved_searches.h"
#include "platform/registry/Registry.h"

namespace gleaner {

struct SavedSearchWrite {
  std::optional<std::string> error;   // nothing was stored
  std::optional<std::string> damage;  // a damaged store file was set aside
};

SavedSearchWrite AddSavedSearch(const SavedSearch& search,
                                const QString& storePath = SettingsStorePath());

struct SavedSearchRead {
  std::vector<SavedSearch> searches;  // newest first
  std::optional<std::string> error;   // "Searches" of another type: read as none
  std::optional<std::string> damage;
};

// Removes the first stored entry equal to SEARCH (SavedSearchRemove.cpp),
// under the same lock; an entry no longer stored is no error.
SavedSearchWrite RemoveSavedSearch(const SavedSearch& search,
                                   const QString& storePath = SettingsStorePath());

SavedSearchRead ReadSavedSearches(const QString& storePath = SettingsStorePath());

// Opens the settings key of REGISTRY for a change of the saved searches
// and reads the stored value; on a read error the key is closed again,
// RESULT says why, and nothing is returned. RESULT also takes the damage
// report of the store.
std::optional<std::string> OpenSavedSearches(TRegistry& registry, SavedSearchWrite& result);

}  // namespace gleaner
