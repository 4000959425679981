// Loads one of the program's own modules: the parts that hold a big outside
// library (poppler, libzip, libarchive) the program uses only for some
// files. Linked in, they were loaded at every start; poppler alone took 6-7
// ms of it, libzip with libcrypto 2 ms and libarchive 1 ms, a good part of a
// whole search of a source tree.
//
// Contract: the module FILENAME is looked for only in the program's own
// places, never on a search path an environment could point elsewhere: the
// build tree's lib/gleaner beside the program's folder, then the installed
// library folder's gleaner/. Its ENTRY symbol is a function of no arguments
// that returns a table of the module's entry points; the table is returned.
// Each module is loaded once, on the first call, and stays loaded.
// Failure: null, with WHY set to a sentence's worth of reason.
// Thread safety: any thread; the first call loads.
#pragma once

#include <string>

namespace gleaner {

// The path of FILENAME in the first of those places that has it (a module,
// or a helper program installed with them); empty, with WHY set, when none
// has.
std::string ModuleFile(const char* fileName, std::string* why);

const void* LoadModuleTable(const char* fileName, const char* entry, std::string* why);

// The module's TABLE, kept after the first call so that the calls made
// through it (a read of every block) take no lock.
template <class Table>
const Table* ModuleTable(const char* fileName, const char* entry, std::string* why) {
  static std::string failure;
  static const Table* const table = static_cast<const Table*>(LoadModuleTable(fileName, entry, &failure));
  if (!table && why) *why = failure;
  return table;
}

}  // namespace gleaner
