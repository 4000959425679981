/*
 * Converts between ArchiveOptions and stored integers; reading and writing share the same value
 * names, so each finds what the other left.
 */
#include "core/settings/archive_options.h"

#include <algorithm>

namespace gleaner {

ArchiveOptions ReadArchiveOptions(const RegKey* key) {
  ArchiveOptions options;
  if (key == nullptr) return options;
  if (const std::optional<int32_t> depth = ReadInteger(*key, kNestedArchivesValue)) {
    // A stored 9 becomes 5 and a stored -1 becomes 0; the write side does not clamp.
    options.NestedArchives = std::clamp<int32_t>(*depth, 0, kMaxNestedDepth);
  }
  if (const std::optional<int32_t> documents = ReadInteger(*key, kSearchDocumentsValue)) {
    options.SearchDocuments = *documents != 0;
  }
  return options;
}

std::vector<std::pair<std::string_view, RegValue>> ArchiveOptionsValues(const ArchiveOptions& options) {
  return {{kNestedArchivesValue, RegValue::Integer(options.NestedArchives)},
          {kSearchDocumentsValue, RegValue::Integer(options.SearchDocuments ? 1 : 0)}};
}

}  // namespace gleaner
