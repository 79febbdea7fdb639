#pragma once

#include "journal/written_topics.h"
#include "platform/safe_write.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace trasvelo::temario {

// The topics trasvelo-temario writes into the user's folder, today's review and the mock
// exam, are its own only while they hold what it wrote: the journal keeps the hash of every
// one written (journal/written_topics.h). A file of that name that the user made or changed
// is never replaced nor removed.

// The topic of today's review, and the mock exam's.
inline const QString ReviewTopicFile = QStringLiteral("Repaso de hoy.pre");
inline const QString MockExamTopicFile = QStringLiteral("Simulacro.pre");

// What stands in the folder under the name of one of those topics.
struct OwnTopicFile {
    enum State {
        Absent,     // nothing of that name (letter case ignored)
        Ours,       // the bytes of a topic the companion wrote
        NotOurs,    // made or changed by the user, or not a plain file
        Unreadable, // cannot be read
    };
    State state = Absent;
    QString name; // as stored, or the name to write
    QString path;
    FileVersion version; // of the bytes looked at (Ours)
    QString why;         // Unreadable: the reason
};

// Looks at `fileName` in `folder` (ending in the separator) against the hashes the journal
// keeps for that name.
OwnTopicFile lookAtOwnTopic(const QString& folder, const QString& fileName,
                            const QStringList& hashes);

// The refusal of a file that is not the companion's, in Spanish, for a line that begins with
// the file name.
QString notOursReason();

// Opens the journal of `folder` to write into it (made when there is none), after SQLite's
// quick check: a damaged journal is not written, and keeps its bytes for the program to set
// aside. "" or why not, in Spanish; `damaged` says that it is damaged.
QString openJournalToWrite(const QString& folder, SqliteDatabase& db, bool& damaged);

// Writes the companion's topic `topic.fileName` of `folder` under the rule above, and
// records it (with `topic`'s questions and draw) in the journal of the folder first, so a
// later run knows it. Returns ExitOk, or ExitRefused after saying why on `err`; nothing is
// written then. `written` gets the name written under.
int writeOwnTopic(const QString& folder, WrittenTopic& topic, const QByteArray& bytes,
                  QIODevice& err, QString* written);

// Removes the companion's topic `fileName` of `folder` when it is still the one it wrote.
// Returns the name removed; "" when there was none of its own (a file the user made or
// changed is said on `err` and left as it is).
QString removeOwnTopic(const QString& folder, const QString& fileName, const QStringList& hashes,
                       QIODevice& err);

} // namespace trasvelo::temario
