/*
 * Asks the module loader for the libzip function table once and gives that same result, table or
 * failure text, to later callers.
 */
#include "platform/zip/zip_calls.h"

#include "platform/modules/module_loader.h"

namespace gleaner {

const ZipLibrary* ZipCalls(std::string* why) {
  static std::string failure;
  static const ZipLibrary* const calls =
      static_cast<const ZipLibrary*>(LoadModuleTable(kZipModuleName, "gleaner_zip_library", &failure));
  if (!calls && why) *why = failure;
  return calls;
}

}  // namespace gleaner
