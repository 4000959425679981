/*
 * Asks the module loader for the libarchive table once; a failed load is not retried, and its
 * reason is kept for later callers.
 */
#include "platform/archive/archive_calls.h"

#include "platform/modules/module_loader.h"

namespace gleaner {

const ArchiveLibrary* ArchiveCalls(std::string* why) {
  static std::string failure;
  static const ArchiveLibrary* const calls = static_cast<const ArchiveLibrary*>(
      LoadModuleTable(kArchiveModuleName, "gleaner_archive_library", &failure));
  if (!calls && why) *why = failure;
  return calls;
}

}  // namespace gleaner
