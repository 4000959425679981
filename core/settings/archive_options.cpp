#include "core/settings/archive_options.h"

#include "core/settings/stored_bounds.h"

namespace gleaner {

ArchiveOptions ReadArchiveOptions(const RegKey* key, std::vector<std::string>& errors) {
  ArchiveOptions options;
  if (key == nullptr) return options;
  // Told like every stored number: silently replaced, it would be lost at
  // the next save without the user knowing why.
  if (const RegValue* depth = key->Find(kNestedArchivesValue)) {
    if (depth->type != RegDataType::Integer) {
      errors.push_back(InvalidDataTypeText(kNestedArchivesValue));
    } else {
      options.NestedArchives = Bounded(kNestedArchivesValue, static_cast<int32_t>(depth->integer), errors);
    }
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
