#pragma once

#include "journal/journal_file.h"
#include "journal/sqlite_database.h"

#include <QByteArray>

namespace trasvelo::testing {

// Makes a journal of today's layout, open in `db`, one of an older `version` (from 2), as the
// tests of an upgrade need it: the tables the later versions' steps make dropped, with their
// rows, and the version stamped. SQLite's result code.
inline int turnJournalBackTo(SqliteDatabase& db, int version) {
    const std::set<std::string> kept = journalTables(version);
    QByteArray sql;
    for (const std::string& table : journalTables(JournalSchemaVersion))
        if (!kept.count(table))
            sql += "DROP TABLE " + QByteArray::fromStdString(table) + ";\n";
    sql += "PRAGMA user_version = " + QByteArray::number(version) + ";";
    return db.exec(sql.constData());
}

} // namespace trasvelo::testing
