#pragma once

#include "journal/written_topics.h"
#include "platform/safe_write.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace trasvelo {
class JournalCheck;
class SqliteDatabase;
} // namespace trasvelo

namespace trasvelo::study {

// The topics trasvelo-temario and the study window write into the user's folder, today's
// review, the mock exam and the failed questions of a mock exam, are theirs only while they hold
// what was written: the journal keeps the hash of every one written (journal/written_topics.h).
// A file of that name that the user made or changed is never replaced nor removed.

// The topic of today's review, and the mock exam's.
inline const QString ReviewTopicFile = QStringLiteral("Repaso de hoy.pre");
inline const QString MockExamTopicFile = QStringLiteral("Simulacro.pre");
// The failed and blank questions of a mock exam sat in the study window ("Repasar las
// falladas"), recorded as a review.
inline const QString FailedTopicFile = QStringLiteral("Falladas del simulacro.pre");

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

// The hashes the journal of `folder` keeps of every topic written this way, by the file name
// in lower case. "" or why the journal cannot be read (none when there is no journal yet).
QString ownTopicHashes(const QString& folder, QHash<QString, QStringList>& out);
// Whether `bytes`, the file `fileName`, are such a topic as it was written: copies of
// questions of other topics, no topic of the student's own.
bool isOwnCopy(const QHash<QString, QStringList>& hashes, const QString& fileName,
               const QByteArray& bytes);

// Looks at `fileName` in `folder` (ending in the separator) against the hashes the journal
// keeps for that name.
OwnTopicFile lookAtOwnTopic(const QString& folder, const QString& fileName,
                            const QStringList& hashes);

// Who writes these topics, as a refusal names them: the companion, or either program.
inline const QString CompanionWriter = QStringLiteral("trasvelo-temario");
inline const QString EitherWriter = QStringLiteral("trasvelo-temario ni la ventana de estudio");

// The refusal of a file that is not the companion's, in Spanish, for a line that begins with
// the file name.
QString notOursReason(const QString& writer = CompanionWriter);

// Opens the journal of `folder` on `db` to write into it, and only when it is whole: SQLite's
// quick check finds nothing (`check`, begun earlier beside the command's reading; without
// one, checked here), before the opening writes a thing. A damaged journal keeps its bytes
// for the program to set aside. Returns "" with `db` open, or why not, in Spanish, for a line
// after the writer's name ("no se ha escrito nada").
QString openJournalToWrite(const QString& folder, JournalCheck* check, SqliteDatabase& db);

// Writes the companion's topic `topic.fileName` of `folder` under the rule above, and
// records it (with `topic`'s questions and draw) in the journal of the folder first, so a
// later run knows it, once the journal is found whole (openJournalToWrite). Returns "", or why
// it was refused, in Spanish, for a line of the companion after its name; nothing is written
// then. `written` gets the name written under.
QString writeOwnTopic(const QString& folder, WrittenTopic& topic, const QByteArray& bytes,
                      QString* written, const QString& writer = CompanionWriter,
                      JournalCheck* check = nullptr);

// Whether Trasvelo, running, has a session (or repetition) open on any topic, by its lock and
// the journal open on `db`, as for the topics above. SQLITE_DONE or a failure's code.
int programInSession(SqliteDatabase& db, bool& open);

// Removes the companion's topic `fileName` of `folder` when it is still the one it wrote.
// Returns the name removed; "" when there was none of its own (a file the user made or
// changed is left as it is, and `leftAlone` gets the line that says so).
QString removeOwnTopic(const QString& folder, const QString& fileName, const QStringList& hashes,
                       QString* leftAlone);

} // namespace trasvelo::study
