#pragma once

#include <QString>

#include <sqlite3.h>

namespace trasvelo {

// The functions of Debian's libsqlite3 that the journal calls, found in the library when it
// is first needed (dlopen of libsqlite3.so.0) rather than when the program starts: a
// program that never opens its journal never maps the library, and its start stays as light
// as it was. The header is libsqlite3-dev's; only the functions come through here.
struct SqliteLibrary {
    decltype(&sqlite3_open_v2) open_v2;
    decltype(&sqlite3_close_v2) close_v2;
    decltype(&sqlite3_extended_result_codes) extended_result_codes;
    decltype(&sqlite3_extended_errcode) extended_errcode;
    decltype(&sqlite3_errmsg) errmsg;
    decltype(&sqlite3_errstr) errstr;
    decltype(&sqlite3_system_errno) system_errno;
    decltype(&sqlite3_exec) exec;
    decltype(&sqlite3_prepare_v3) prepare_v3;
    decltype(&sqlite3_finalize) finalize;
    decltype(&sqlite3_bind_int64) bind_int64;
    decltype(&sqlite3_bind_double) bind_double;
    decltype(&sqlite3_bind_null) bind_null;
    decltype(&sqlite3_bind_text) bind_text;
    decltype(&sqlite3_step) step;
    decltype(&sqlite3_reset) reset;
    decltype(&sqlite3_column_int64) column_int64;
    decltype(&sqlite3_column_double) column_double;
    decltype(&sqlite3_column_type) column_type;
    decltype(&sqlite3_column_text) column_text;
    decltype(&sqlite3_column_bytes) column_bytes;
    decltype(&sqlite3_busy_timeout) busy_timeout;
    decltype(&sqlite3_interrupt) interrupt;
    decltype(&sqlite3_last_insert_rowid) last_insert_rowid;
    decltype(&sqlite3_db_readonly) db_readonly;
    decltype(&sqlite3_db_config) db_config;
    decltype(&sqlite3_wal_checkpoint_v2) wal_checkpoint_v2;
};

// The library, loaded on the first call (and from then on the same); nullptr when it cannot
// be loaded, with `sqliteLibraryError` saying why.
const SqliteLibrary* sqliteLibrary();
QString sqliteLibraryError();

} // namespace trasvelo
