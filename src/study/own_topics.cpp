#include "study/own_topics.h"

#include "journal/journal_check.h"
#include "journal/journal_clock.h"
#include "journal/journal_file.h"
#include "journal/journal_reader.h"
#include "platform/posix_file_system.h"
#include "platform/real_services.h"

#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace trasvelo::study {
namespace {

// How long a write waits for a journal that the program holds for an answer.
constexpr int JournalBusyTimeoutMs = 5000;

QString journalPath(const QString& folder) {
    return folder + JournalFileName;
}

// Since when Trasvelo runs on this machine, by its lock; none when it does not run.
std::optional<qint64> programRunningSince() {
    // Without XDG_RUNTIME_DIR Qt says on the standard error that it takes a folder of its
    // own, as the program did when it started; the companion's output keeps to its words.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QString lockPath = programLockPath();
    qInstallMessageHandler(previous);
    return lockHeldSince(lockPath);
}

// Whether Trasvelo, running, has a session open on the topic `fileName`: the program reads a
// session's questions from its file one at a time, by their record, so a file replaced or
// removed under it would ask what it never meant to. Its lock says that it runs and since
// when; the journal, a session on that topic begun since then and not ended. A session left
// without end by a copy that was killed is over. SQLITE_DONE or a failure's code.
int programSessionOn(SqliteDatabase& db, const QString& fileName, bool& open) {
    open = false;
    const std::optional<qint64> since = programRunningSince();
    return since ? unendedSessionOn(db, fileName, *since, open) : SQLITE_DONE;
}

// A journal that cannot be written, in the words of a refusal.
QString refusedJournal(const QString& folder, const QString& why) {
    return QStringLiteral("no se puede anotar en el historial %1 lo que se escribe: %2; no se "
                          "ha escrito nada")
        .arg(journalPath(folder), why);
}

} // namespace

int programInSession(SqliteDatabase& db, bool& open) {
    open = false;
    const std::optional<qint64> since = programRunningSince();
    return since ? unendedSession(db, *since, open) : SQLITE_DONE;
}

QString ownTopicHashes(const QString& folder, QHash<QString, QStringList>& out) {
    JournalReader reader;
    const JournalOpening opening = reader.open(journalPath(folder));
    if (opening.state == JournalOpening::Missing)
        return {};
    if (opening.state != JournalOpening::Ready)
        return journalFailureReason(opening, reader.busyTimeout());
    std::vector<WrittenTopic> written;
    int rc = reader.writtenTopics(WrittenTopicKind::Review, written);
    if (rc == SQLITE_DONE)
        rc = reader.writtenTopics(WrittenTopicKind::MockExam, written);
    if (rc != SQLITE_DONE)
        return journalFailureReason(rc, reader.systemError(), reader.errorText(),
                                    reader.busyTimeout());
    for (const WrittenTopic& t : written)
        out[t.fileName.toLower()].append(t.sha256);
    return {};
}

bool isOwnCopy(const QHash<QString, QStringList>& hashes, const QString& fileName,
               const QByteArray& bytes) {
    const auto it = hashes.constFind(fileName.toLower());
    return it != hashes.constEnd() && it->contains(writtenTopicHash(bytes));
}

OwnTopicFile lookAtOwnTopic(const QString& folder, const QString& fileName,
                            const QStringList& hashes) {
    OwnTopicFile f;
    PosixFileSystem files;
    const QString stored = storedName(files, folder, fileName);
    f.name = stored.isEmpty() ? fileName : stored;
    f.path = folder + f.name;
    if (stored.isEmpty())
        return f;
    struct stat info {};
    if (::lstat(QFile::encodeName(f.path).constData(), &info) != 0) {
        f.state = OwnTopicFile::Unreadable;
        f.why = describeFileError(fileErrorFromErrno(errno));
        return f;
    }
    if (!S_ISREG(info.st_mode)) { // a link, or anything but a plain file: never the companion's
        f.state = OwnTopicFile::NotOurs;
        return f;
    }
    QByteArray bytes;
    if (const QString error = readWholeFile(f.path, bytes, &f.version); !error.isEmpty()) {
        f.state = OwnTopicFile::Unreadable;
        f.why = error;
        return f;
    }
    f.state = hashes.contains(writtenTopicHash(bytes)) ? OwnTopicFile::Ours : OwnTopicFile::NotOurs;
    return f;
}

QString notOursReason(const QString& writer) {
    return QStringLiteral("no es el que escribió %1 (lo ha hecho o cambiado usted), y no se "
                          "reemplaza; cámbiele el nombre o bórrelo si ya no lo quiere")
        .arg(writer);
}

QString openJournalToWrite(const QString& folder, JournalCheck* check, SqliteDatabase& db) {
    // Checked before the opening to write, which records the -wal file's salts in it.
    std::optional<JournalCheck> own;
    if (!check)
        check = &own.emplace(journalPath(folder), JournalBusyTimeoutMs);
    const JournalCheck::Result& found = check->result();
    if (found.outcome == JournalCheck::Outcome::NotRun)
        return refusedJournal(folder, found.reason);
    // A damaged journal keeps its bytes for the program to set aside as they are.
    if (found.outcome == JournalCheck::Outcome::Damaged)
        return QStringLiteral("el historial %1 está dañado (%2): el programa lo apartará en su "
                              "próxima sesión y empezará otro; no se ha escrito nada")
            .arg(journalPath(folder), found.damage);
    const JournalOpening opening =
        openJournal(db, journalPath(folder), JournalAccess::Record, JournalBusyTimeoutMs);
    if (opening.state != JournalOpening::Ready) {
        db.close();
        return refusedJournal(folder, journalFailureReason(opening, JournalBusyTimeoutMs));
    }
    return {};
}

QString writeOwnTopic(const QString& folder, WrittenTopic& topic, const QByteArray& bytes,
                      QString* written, const QString& writer, JournalCheck* check) {
    SqliteDatabase db;
    if (const QString refusal = openJournalToWrite(folder, check, db); !refusal.isEmpty())
        return refusal;
    const auto journalFailure = [&](const QString& why) { return refusedJournal(folder, why); };
    QStringList hashes;
    if (const int rc = writtenHashes(db, topic.fileName, hashes); rc != SQLITE_DONE)
        return journalFailure(
            journalFailureReason(rc, db.systemError(), db.errorText(), JournalBusyTimeoutMs));
    const OwnTopicFile file = lookAtOwnTopic(folder, topic.fileName, hashes);
    if (file.state == OwnTopicFile::NotOurs)
        return QStringLiteral("%1 %2; no se ha escrito nada").arg(file.name, notOursReason(writer));
    if (file.state == OwnTopicFile::Unreadable)
        return QStringLiteral("no se puede leer %1: %2; no se ha escrito nada")
            .arg(file.name, file.why);
    bool open = false;
    if (file.state == OwnTopicFile::Ours) {
        if (const int rc = programSessionOn(db, file.name, open); rc != SQLITE_DONE)
            return journalFailure(
                journalFailureReason(rc, db.systemError(), db.errorText(), JournalBusyTimeoutMs));
    }
    if (open)
        return QStringLiteral("%1 no se reemplaza mientras Trasvelo tenga abierta una sesión de "
                              "preguntas sobre él, que lee sus preguntas del archivo: acabe la "
                              "sesión y vuelva a pedirlo; no se ha escrito nada")
            .arg(file.name);
    SystemJournalClock clock;
    topic.fileName = file.name;
    topic.writtenMs = clock.utcMs();
    topic.utcOffsetMinutes = clock.utcOffsetMinutes(topic.writtenMs);
    topic.sha256 = writtenTopicHash(bytes);
    // Recorded before the file is written: a run that ends between the two leaves a record
    // of bytes never written, which matches no file, rather than a file the journal does not
    // know, which the next run would refuse to replace.
    if (const int rc = recordWrittenTopic(db, topic); rc != SQLITE_OK)
        return journalFailure(
            journalFailureReason(rc, db.systemError(), db.errorText(), JournalBusyTimeoutMs));
    const QString error = file.state == OwnTopicFile::Absent
                              ? writeNewFile(file.path, bytes)
                              : replaceFile(file.path, bytes, file.version);
    if (!error.isEmpty()) {
        forgetWrittenTopic(db, topic.id);
        return QStringLiteral("no se ha escrito %1: %2").arg(file.name, error);
    }
    if (written)
        *written = file.name;
    return {};
}

QString removeOwnTopic(const QString& folder, const QString& fileName, const QStringList& hashes,
                       QString* leftAlone) {
    const auto say = [leftAlone](const QString& line) {
        if (leftAlone)
            *leftAlone = line;
    };
    const OwnTopicFile file = lookAtOwnTopic(folder, fileName, hashes);
    if (file.state == OwnTopicFile::Absent)
        return {};
    if (file.state != OwnTopicFile::Ours) {
        say(QStringLiteral("%1 se deja como está: %2")
                .arg(file.name, file.state == OwnTopicFile::NotOurs
                                    ? QStringLiteral("no es el que escribió trasvelo-temario")
                                    : file.why));
        return {};
    }
    SqliteDatabase db;
    bool open = false;
    if (openJournal(db, journalPath(folder), JournalAccess::Read, JournalBusyTimeoutMs).state ==
            JournalOpening::Ready &&
        programSessionOn(db, file.name, open) == SQLITE_DONE && open) {
        say(QStringLiteral("%1 se deja como está: Trasvelo tiene abierta una sesión de preguntas "
                           "sobre él")
                .arg(file.name));
        return {};
    }
    // Still the bytes looked at: a question saved in it meanwhile keeps it.
    bool changed = false;
    if (const QString error = removeIfUnchanged(file.path, file.version, &changed);
        !error.isEmpty()) {
        say(QStringLiteral("%1 no se ha podido quitar: %2").arg(file.name, error));
        return {};
    }
    return changed ? QString() : file.name;
}

} // namespace trasvelo::study
