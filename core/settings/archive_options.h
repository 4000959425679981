// What a search reaches inside archives and documents: how many levels of
// archives inside archives are unpacked, and whether documents (PDF, Office,
// OpenDocument, EPUB) are searched as their text. A stored value of its own beside the Settings,
// read when the main window loads its settings and written by the
// Preferences dialog's OK.
//
// Contract: ReadArchiveOptions takes a missing value, or one not stored as
// an integer, as its default (no nesting, as before the option existed); a
// depth outside 0 to kMaxNestedDepth is pulled to the nearer bound; the
// last two are told in ERRORS as the other stored numbers are;
// SearchDocuments is on only when stored as a non-zero integer (off keeps a
// document searched as the bytes it is).
// Failure: none; window-free plain values.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/settings_store.h"

namespace gleaner {

struct ArchiveOptions {
  int NestedArchives = 0;
  bool SearchDocuments = false;
  friend bool operator==(const ArchiveOptions&, const ArchiveOptions&) = default;
};

inline constexpr int kMaxNestedDepth = 5;
inline constexpr std::string_view kNestedArchivesValue = "NestedArchives";
inline constexpr std::string_view kSearchDocumentsValue = "SearchDocuments";

ArchiveOptions ReadArchiveOptions(const RegKey* key, std::vector<std::string>& errors);
std::vector<std::pair<std::string_view, RegValue>> ArchiveOptionsValues(const ArchiveOptions& options);

}  // namespace gleaner
