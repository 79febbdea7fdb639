/*
 * Builds a folder of made-up study data: the topic files first, then a journal whose rows point
 * into them. makeStudy keeps the identities of the questions in memory, so that an answer row
 * carries the identity its question has at that moment, edits included. The rows go in under one
 * transaction, day by day from the oldest. The draws come from the seed, while the times are
 * counted back from the present. cachedStudy wraps this so that equal shapes share one folder.
 */
#include "journal_generator.h"

#include "journal/journal_file.h"
#include "journal/question_identity.h"
#include "journal/sqlite_database.h"
#include "topics/regpre.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <vector>

namespace trasvelo::bench {

namespace {

// Counts from 1 and pads to two digits: t = 0 gives "Tema 01.pre" and t = 39 "Tema 40.pre". The
// file on disk and its row in topics must bear the same name, so both take it from here.
QString topicName(int t) {
    return QStringLiteral("Tema %1.pre").arg(t + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

// Stops at the first failure; topic files written by then stay in the folder. Row ids are counted
// and not read back: topic t is taken as row t + 1 and sessions as numbered from 1, so the journal
// must start without rows.
QString makeStudy(const QString& folder, const StudyShape& shape) {
    QRandomGenerator random(shape.seed);
    // The topics, and the identities of their questions.
    std::vector<std::vector<QuestionIdentity>> identities(size_t(shape.topics));
    for (int t = 0; t < shape.topics; ++t) {
        QByteArray bytes;
        for (int q = 1; q <= shape.questionsPerTopic; ++q) {
            RegPre r;
            r.set(QStringLiteral("Pregunta %1 del tema %2: ¿cuál es la respuesta correcta?")
                      .arg(q)
                      .arg(t + 1),
                  QStringLiteral("Correcta %1").arg(q), QStringLiteral("Falsa uno %1").arg(q),
                  QStringLiteral("Falsa dos %1").arg(q));
            bytes += r.toBytes();
            identities[size_t(t)].push_back(questionIdentity(r));
        }
        QFile f(folder + QLatin1Char('/') + topicName(t));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QStringLiteral("cannot write ") + f.fileName();
    }

    SqliteDatabase db;
    const QString path = folder + QLatin1Char('/') + JournalFileName;
    const JournalOpening o = openJournal(db, path, JournalAccess::Record, 5000);
    if (o.state != JournalOpening::Ready)
        return QStringLiteral("cannot open ") + path + QStringLiteral(": ") + o.detail;
    // One transaction spares a commit for each insert, of which there are over a million by
    // default.
    if (db.exec("BEGIN") != SQLITE_OK)
        return db.errorText();
    SqliteStatement topic, session, answer, change;
    db.prepare("INSERT INTO topics(file_name) VALUES (?1)", topic);
    db.prepare(
        "INSERT INTO sessions(kind, topic, started_ms, utc_offset_min, ended_ms, end_reason) "
        "VALUES (?1, ?2, ?3, 60, ?4, ?5)",
        session);
    db.prepare("INSERT INTO answers(time_ms, utc_offset_min, session, kind, topic, record, "
               "question, chosen, position, answer_ms) VALUES (?1, 60, ?2, ?3, ?4, ?5, ?6, ?7, "
               "?8, ?9)",
               answer);
    db.prepare("INSERT INTO identity_changes(time_ms, utc_offset_min, topic, record, old_question, "
               "new_question) VALUES (?1, 60, ?2, ?3, ?4, ?5)",
               change);
    for (int t = 0; t < shape.topics; ++t) {
        topic.bind(1, topicName(t));
        if (topic.run() != SQLITE_DONE)
            return db.errorText();
    }
    // The answers spread over the years up to now: a session a day on most days.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 dayMs = 86400000;
    const qint64 days = qint64(shape.years) * 365;
    // Four days in five have study: 3 years are 1095 days, 876 with study, and a million answers
    // make 1141 a day. years must be at least 1, as it enters the divisor.
    const qint64 perDay = qMax<qint64>(1, shape.answers / (days * 4 / 5));
    qint64 sessionId = 0;
    int written = 0;
    int changes = 0;
    for (qint64 d = days; d > 0 && written < shape.answers; --d) {
        if (random.bounded(5) == 0)
            continue; // a day without study
        // Between 9 and 17 hours after the moment d days ago, so even for d = 1 the day's first
        // session starts 7 hours or more before now.
        qint64 time = now - d * dayMs + 9 * 3600000 + random.bounded(8 * 3600000);
        // A quarter above the average (1426 for 1141) makes up for a run of more days off than
        // expected; the cap on what is left keeps the total from passing shape.answers.
        int todays = int(qMin<qint64>(perDay * 5 / 4, shape.answers - written));
        // 1426 answers become eleven sessions of 125 and one of 51, each on a topic drawn anew.
        while (todays > 0) {
            const int t = random.bounded(shape.topics);
            const int count = qMin(todays, 125);
            const bool repetition = random.bounded(4) == 0;
            session.bind(1, repetition ? 2 : 1);
            session.bind(2, t + 1);
            session.bind(3, time);
            // An estimate of 8 seconds an answer, since the answer times are not drawn yet: 125
            // answers give 1000 seconds.
            session.bind(4, time + count * 8000);
            session.bind(5, 1);
            if (session.run() != SQLITE_DONE)
                return db.errorText();
            ++sessionId;
            for (int i = 0; i < count; ++i) {
                // A repetition draws its questions at random and may draw one twice; a plain
                // session goes through the topic from record 1, and from 1 again once i reaches
                // the number of questions.
                const int record = repetition ? 1 + random.bounded(shape.questionsPerTopic)
                                              : 1 + i % shape.questionsPerTopic;
                const int answerMs = 1500 + random.bounded(12000);
                time += answerMs + 1500;
                const int chosen = random.bounded(3) < 2 ? 0 : 1 + random.bounded(2);
                answer.bind(1, time);
                answer.bind(2, sessionId);
                answer.bind(3, repetition ? 2 : 1);
                answer.bind(4, t + 1);
                answer.bind(5, record);
                answer.bind(6, identities[size_t(t)][size_t(record - 1)]);
                answer.bind(7, chosen);
                answer.bind(8, 1 + random.bounded(3));
                answer.bind(9, answerMs);
                if (answer.run() != SQLITE_DONE)
                    return db.errorText();
                ++written;
            }
            todays -= count;
        }
        // Now and then a question is edited: its old identity becomes a new one.
        if (changes < shape.identityChanges && random.bounded(4) == 0) {
            // At most one edit per day of study, with one chance in four, so identityChanges is a
            // ceiling that may not be reached.
            const int t = random.bounded(shape.topics);
            const int record = 1 + random.bounded(shape.questionsPerTopic);
            QuestionIdentity& id = identities[size_t(t)][size_t(record - 1)];
            const QuestionIdentity edited = qint64(random.generate64() >> 1);
            change.bind(1, time + 60000);
            change.bind(2, t + 1);
            change.bind(3, record);
            change.bind(4, id);
            change.bind(5, edited);
            if (change.run() != SQLITE_DONE)
                return db.errorText();
            // id refers into identities, so answers of later days carry the new identity, and a
            // second edit of the question starts from it.
            id = edited;
            ++changes;
        }
    }
    // SQLite does not fully close a connection while statements prepared on it remain, so they go
    // before the close.
    topic = SqliteStatement();
    session = SqliteStatement();
    answer = SqliteStatement();
    change = SqliteStatement();
    if (db.exec("COMMIT") != SQLITE_OK)
        return db.errorText();
    db.close(); // the -wal file goes into the journal
    return QString();
}

// The key is answers, topics, questions and seed; shapes equal in these four get the same folder.
// The static map owns the folders, which are removed when it is destroyed at the program's end.
QString cachedStudy(const StudyShape& shape) {
    static std::map<std::tuple<int, int, int, int>, std::unique_ptr<QTemporaryDir>> made;
    const auto key =
        std::make_tuple(shape.answers, shape.topics, shape.questionsPerTopic, int(shape.seed));
    auto& dir = made[key];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString error = makeStudy(dir->path(), shape);
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
    }
    return dir->path();
}

} // namespace trasvelo::bench
