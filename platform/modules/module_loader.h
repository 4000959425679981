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

const void* LoadModuleTable(const char* fileName, const char* entry, std::string* why);

}  // namespace gleaner
