/*
 * Loads the SQLite shared library with dlopen and fills a table of function pointers from it, once
 * for the whole program. load builds the result, loaded keeps it in a static, and the two public
 * functions give out either the table or the reason there is none. The table is offered only when
 * every function was found, so whoever gets a non-null pointer can call any entry without checking
 * it.
 */
#include "journal/sqlite_library.h"

#include <dlfcn.h>

namespace trasvelo {

namespace {

// The library's name by its ABI, as Debian's libsqlite3-0 installs it.
constexpr char LibraryName[] = "libsqlite3.so.0";

// The outcome of the one attempt: `library` may be partly filled when `ok` is false, so it is `ok`
// that decides whether it is handed out.
struct Loaded {
    SqliteLibrary library{};
    bool ok = false;
    QString error;
};

// The pointer type is deduced from the table's field, which takes it from SQLite's own header, so
// the cast follows the declared signature.
template <typename Function> bool find(void* handle, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(handle, name));
    return out != nullptr;
}

Loaded load() {
    Loaded l;
    // Never unloaded: the library lives as long as the program.
    void* handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        l.error = QStringLiteral("no se puede cargar %1: %2")
                      .arg(QString::fromLatin1(LibraryName), QString::fromLocal8Bit(dlerror()));
        return l;
    }
    SqliteLibrary& s = l.library;
    // The chain stops at the first function that is not found, so the dlerror text used below is
    // about that one.
    const bool all =
        find(handle, "sqlite3_open_v2", s.open_v2) &&
        find(handle, "sqlite3_close_v2", s.close_v2) &&
        find(handle, "sqlite3_extended_result_codes", s.extended_result_codes) &&
        find(handle, "sqlite3_extended_errcode", s.extended_errcode) &&
        find(handle, "sqlite3_errmsg", s.errmsg) && find(handle, "sqlite3_errstr", s.errstr) &&
        find(handle, "sqlite3_system_errno", s.system_errno) &&
        find(handle, "sqlite3_exec", s.exec) && find(handle, "sqlite3_prepare_v3", s.prepare_v3) &&
        find(handle, "sqlite3_finalize", s.finalize) &&
        find(handle, "sqlite3_bind_int64", s.bind_int64) &&
        find(handle, "sqlite3_bind_double", s.bind_double) &&
        find(handle, "sqlite3_bind_null", s.bind_null) &&
        find(handle, "sqlite3_bind_text", s.bind_text) && find(handle, "sqlite3_step", s.step) &&
        find(handle, "sqlite3_reset", s.reset) &&
        find(handle, "sqlite3_column_int64", s.column_int64) &&
        find(handle, "sqlite3_column_double", s.column_double) &&
        find(handle, "sqlite3_column_type", s.column_type) &&
        find(handle, "sqlite3_column_text", s.column_text) &&
        find(handle, "sqlite3_column_bytes", s.column_bytes) &&
        find(handle, "sqlite3_busy_timeout", s.busy_timeout) &&
        find(handle, "sqlite3_interrupt", s.interrupt) &&
        find(handle, "sqlite3_last_insert_rowid", s.last_insert_rowid) &&
        find(handle, "sqlite3_db_readonly", s.db_readonly) &&
        find(handle, "sqlite3_db_config", s.db_config) &&
        find(handle, "sqlite3_wal_checkpoint_v2", s.wal_checkpoint_v2);
    if (!all) {
        l.error = QStringLiteral("%1 no tiene todas las funciones que necesita el historial: %2")
                      .arg(QString::fromLatin1(LibraryName), QString::fromLocal8Bit(dlerror()));
        return l;
    }
    l.ok = true;
    return l;
}

const Loaded& loaded() {
    // A failure is kept as well: later calls get the same error and do not try to load again.
    static const Loaded l = load(); // once, whichever thread asks first
    return l;
}

} // namespace

const SqliteLibrary* sqliteLibrary() {
    // Points into the static, so it stays valid between calls and callers need not free it.
    return loaded().ok ? &loaded().library : nullptr;
}

// Empty when the library loaded well.
QString sqliteLibraryError() {
    return loaded().error;
}

} // namespace trasvelo
