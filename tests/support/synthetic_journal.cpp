/*
 * Writes a simulated student's questions as topic files and the answers as a journal database.
 * writeTopics() gives the question identities in question order; the answers are then flattened
 * into rows, sorted, and inserted in one transaction, with a new session at each change of day.
 * Files and journal agree only because both split the questions by the same perTopic, so a change
 * to one split needs the same change in the other. Failures checked here end the process through
 * qFatal.
 */
#include "synthetic_journal.h"

#include "journal/journal_file.h"
#include "journal/sqlite_database.h"
#include "topics/regpre.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>

namespace trasvelo::testing {

namespace {

constexpr qint64 DayMs = 86400000;

std::vector<QuestionIdentity> writeTopics(const QString& folder, std::size_t questions,
                                          int perTopic) {
    std::vector<QuestionIdentity> identities;
    QByteArray bytes;
    int topic = 1;
    // Writes the records gathered so far and moves on to the next topic number. The name is joined
    // straight onto the folder, so the folder must end with a separator.
    const auto flush = [&] {
        QFile f(folder + QStringLiteral("Tema %1.pre").arg(topic++));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the topics");
        bytes.clear();
    };
    for (std::size_t q = 0; q < questions; ++q) {
        RegPre r;
        r.set(QStringLiteral("Tema %1, pregunta %2: ¿cuál es la respuesta?")
                  .arg(topic)
                  .arg(bytes.size() / RegPre::RecordLength + 1),
              QStringLiteral("La correcta de la %1").arg(q + 1),
              QStringLiteral("Una falsa de la %1").arg(q + 1),
              QStringLiteral("Otra falsa de la %1").arg(q + 1));
        const QByteArray record = r.toBytes();
        identities.push_back(questionIdentity(record));
        bytes += record;
        // A full topic is written at once, so bytes holds at most perTopic records and its size
        // gives the question's number within the topic.
        if (bytes.size() == qsizetype(perTopic) * RegPre::RecordLength)
            flush();
    }
    // The last, partly filled topic; when the count is an exact multiple of perTopic nothing is
    // left and no empty file is made.
    if (!bytes.isEmpty())
        flush();
    return identities;
}

} // namespace

SyntheticJournal writeSyntheticJournal(const QString& folder, const study::SyntheticStudent& s,
                                       qint64 firstDayMs, int perTopic) {
    SyntheticJournal out;
    out.firstDayMs = firstDayMs;
    out.identities = writeTopics(folder, s.answers.size(), perTopic);

    // Every answer in its order, with its question and day.
    struct Row {
        std::int64_t order;
        std::size_t question;
        std::size_t index;
    };
    std::vector<Row> rows;
    for (std::size_t q = 0; q < s.answers.size(); ++q)
        for (std::size_t i = 0; i < s.answers[q].size(); ++i)
            rows.push_back({s.answers[q][i].order, q, i});
    // The student's answers are grouped by question, while the insert loop needs them in answering
    // order: it opens a session whenever the day differs from the row before.
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.order < b.order; });

    SqliteDatabase db;
    if (openJournal(db, folder + JournalFileName, JournalAccess::Record, 5000).state !=
        JournalOpening::Ready)
        qFatal("cannot make the journal");
    // One transaction for all rows, so SQLite does not commit after each insert.
    db.exec("BEGIN");
    // The indexes are made once the rows are in, as one sorted pass each.
    db.exec("DROP INDEX answers_by_question; DROP INDEX answers_by_session;");
    // Rounded up: 25001 questions at 25000 per topic give 50000 / 25000 = 2 topics, and 25000 give
    // 49999 / 25000 = 1.
    const int topics = int((s.answers.size() + std::size_t(perTopic) - 1) / std::size_t(perTopic));
    for (int t = 1; t <= topics; ++t)
        db.exec(("INSERT INTO topics(file_name) VALUES ('Tema " + QByteArray::number(t) + ".pre')")
                    .constData());
    SqliteStatement session;
    SqliteStatement answer;
    db.prepare("INSERT INTO sessions(id, kind, topic, started_ms, utc_offset_min, ended_ms, "
               "end_reason) VALUES (?1, 1, 1, ?2, 60, ?3, 1)",
               session);
    db.prepare("INSERT INTO answers(time_ms, utc_offset_min, session, kind, topic, record, "
               "question, chosen, position, answer_ms) VALUES (?1, 60, ?2, 1, ?3, ?4, ?5, ?6, 1, "
               "3000)",
               answer);
    // Days counted from 0 never equal -1, so the first row opens a session.
    int lastDay = -1;
    qint64 sessionId = 0;
    qint64 time = 0;
    for (const Row& r : rows) {
        const int day = s.answerDays[r.question][r.index];
        if (day != lastDay) {
            lastDay = day;
            time = firstDayMs + qint64(day) * DayMs;
            session.bind(1, ++sessionId);
            session.bind(2, time);
            // The end is fixed in advance, six hours after the start; at 500 ms per answer that
            // leaves room for 43200 answers.
            session.bind(3, time + DayMs / 4);
            session.run();
        }
        time += 500;
        answer.bind(1, time);
        answer.bind(2, sessionId);
        // Questions count from 0, topics and records from 1: at 25000 per topic, question 25000 is
        // record 1 of topic 2.
        answer.bind(3, qint64(r.question) / perTopic + 1);
        answer.bind(4, qint64(r.question) % perTopic + 1);
        answer.bind(5, out.identities[r.question]);
        answer.bind(6, s.answers[r.question][r.index].right ? 0 : 1);
        if (answer.run() != SQLITE_DONE)
            qFatal("cannot write the journal: %s", qPrintable(db.errorText()));
    }
    // Made again before COMMIT, so no other connection sees the journal without its indexes.
    db.exec("CREATE INDEX answers_by_question ON answers(question, time_ms);"
            "CREATE INDEX answers_by_session ON answers(session);");
    if (db.exec("COMMIT") != SQLITE_OK)
        qFatal("cannot write the journal: %s", qPrintable(db.errorText()));
    // Has to follow COMMIT, as a checkpoint cannot run inside a transaction. In WAL mode it moves
    // the rows into the database file and empties the log.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return out;
}

} // namespace trasvelo::testing
