// The SQLite calls the index's database makes (index_store.cpp), as the
// SQLite module (which links SQLite) hands them over; the program loads it
// (platform/modules/module_loader.h) the first time an index is opened or
// written. Linked in, SQLite's own relocations were a fifth of the dynamic
// loader's work at every start of the command line, most of which meets
// no index.
//
// Contract: each member is the SQLite function of the same name without its
// sqlite3_ prefix. SqliteCalls() is the table, loaded on the first call.
// Failure: SqliteCalls() is null, with WHY set, when the module cannot be
// loaded.
// Thread safety: any thread.
#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/modules/module_loader.h"

namespace gleaner {

struct SqliteLibrary {
  decltype(&sqlite3_bind_blob) bind_blob;
  decltype(&sqlite3_bind_int64) bind_int64;
  decltype(&sqlite3_bind_text) bind_text;
  decltype(&sqlite3_close) close;
  decltype(&sqlite3_column_blob) column_blob;
  decltype(&sqlite3_column_bytes) column_bytes;
  decltype(&sqlite3_column_int) column_int;
  decltype(&sqlite3_column_int64) column_int64;
  decltype(&sqlite3_column_text) column_text;
  decltype(&sqlite3_errmsg) errmsg;
  decltype(&sqlite3_errstr) errstr;
  decltype(&sqlite3_exec) exec;
  decltype(&sqlite3_finalize) finalize;
  decltype(&sqlite3_open_v2) open_v2;
  decltype(&sqlite3_prepare_v2) prepare_v2;
  decltype(&sqlite3_reset) reset;
  decltype(&sqlite3_step) step;
};

inline constexpr const char* kSqliteModuleName = "libgleaner-sqlite.so";

inline const SqliteLibrary* SqliteCalls(std::string* why = nullptr) {
  return ModuleTable<SqliteLibrary>(kSqliteModuleName, "gleaner_sqlite_library", why);
}

}  // namespace gleaner

// The module's one exported symbol: its SqliteLibrary.
extern "C" const void* gleaner_sqlite_library();
