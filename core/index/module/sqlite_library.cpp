// The SQLite module: SQLite's functions, handed to the index's database as a
// table.
#include "core/index/sqlite_calls.h"

namespace {

constexpr gleaner::SqliteLibrary kLibrary{
    sqlite3_bind_blob,   sqlite3_bind_int64, sqlite3_bind_text,    sqlite3_close,        sqlite3_column_blob,
    sqlite3_column_bytes, sqlite3_column_int, sqlite3_column_int64, sqlite3_column_text, sqlite3_errmsg,
    sqlite3_errstr,      sqlite3_exec,       sqlite3_finalize,     sqlite3_open_v2,      sqlite3_prepare_v2,
    sqlite3_reset,       sqlite3_step,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* gleaner_sqlite_library() { return &kLibrary; }
