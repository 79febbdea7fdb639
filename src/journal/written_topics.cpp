/*
 * Keeps the record of written topics in two tables: one row per file in written_topics, and its
 * questions in written_questions, tied to it by the column `written`. Recording inserts the topic
 * first, since its new id goes into each question row, and forgetting deletes in the opposite
 * order; both work inside a transaction. Failures travel as SQLite result codes, so callers
 * compare with SQLITE_DONE after reading and SQLITE_OK after recording.
 */
#include "journal/written_topics.h"

#include <QCryptographicHash>

#include <sqlite3.h>

namespace trasvelo {

// The 32 bytes of the digest become 64 lower-case digits, so hashes can be compared as plain text.
QString writtenTopicHash(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Appends to `out` without clearing it, oldest first and with repeated hashes kept. A name with no
// rows still gives SQLITE_DONE; after a failure midway, `out` holds the rows read until then.
int writtenHashes(SqliteDatabase& db, const QString& fileName, QStringList& out) {
    SqliteStatement s;
    if (const int rc = db.prepare("SELECT sha256 FROM written_topics WHERE file_name = ?1 "
                                  "COLLATE NOCASE ORDER BY id",
                                  s);
        rc != SQLITE_OK)
        return rc;
    s.bind(1, fileName);
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        out.append(s.text(0));
    return rc;
}

int writtenTopics(SqliteDatabase& db, WrittenTopicKind kind, std::vector<WrittenTopic>& out) {
    SqliteStatement topics;
    if (const int rc = db.prepare("SELECT id, file_name, written_ms, utc_offset_min, sha256, "
                                  "seed, penalty_numerator, penalty_denominator "
                                  "FROM written_topics WHERE kind = ?1 ORDER BY id",
                                  topics);
        rc != SQLITE_OK)
        return rc;
    topics.bind(1, qint64(kind));
    int rc;
    while ((rc = topics.step()) == SQLITE_ROW) {
        WrittenTopic t;
        t.id = topics.int64(0);
        t.kind = kind;
        t.fileName = topics.text(1);
        t.writtenMs = topics.int64(2);
        t.utcOffsetMinutes = int(topics.int64(3));
        t.sha256 = topics.text(4);
        // The three mock exam columns are NULL for a review, which reads back as the 0 that
        // WrittenTopic starts with.
        t.seed = topics.isNull(5) ? 0 : topics.int64(5);
        t.penaltyNumerator = topics.isNull(6) ? 0 : int(topics.int64(6));
        t.penaltyDenominator = topics.isNull(7) ? 0 : int(topics.int64(7));
        out.push_back(t);
    }
    if (rc != SQLITE_DONE)
        return rc;
    SqliteStatement questions;
    if (const int prc = db.prepare("SELECT record, question, source_file, source_record "
                                   "FROM written_questions WHERE written = ?1 ORDER BY record",
                                   questions);
        prc != SQLITE_OK)
        return prc;
    // One prepared statement serves all the topics. The loop covers everything in `out`, so the
    // caller passes it empty: a topic already there would get its questions appended a second
    // time.
    for (WrittenTopic& t : out) {
        questions.bind(1, t.id);
        while ((rc = questions.step()) == SQLITE_ROW)
            t.questions.push_back({int(questions.int64(0)), questions.int64(1), questions.text(2),
                                   int(questions.int64(3))});
        // SQLite refuses new bindings on a statement that has been stepped and not reset. `rc`
        // still holds the result of the last step, so it can be tested afterwards.
        questions.reset();
        if (rc != SQLITE_DONE)
            return rc;
    }
    return SQLITE_DONE;
}

int recordWrittenTopic(SqliteDatabase& db, WrittenTopic& topic) {
    SqliteTransaction transaction(db);
    if (const int rc = transaction.begin(); rc != SQLITE_OK)
        return rc;
    {
        // This block ends the life of both statements before the commit. Each early return inside
        // it leaves without committing.
        SqliteStatement insert;
        if (const int rc = db.prepare(
                "INSERT INTO written_topics(kind, file_name, written_ms, utc_offset_min, sha256, "
                "seed, penalty_numerator, penalty_denominator) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                insert);
            rc != SQLITE_OK)
            return rc;
        insert.bind(1, qint64(topic.kind));
        insert.bind(2, topic.fileName);
        insert.bind(3, topic.writtenMs);
        insert.bind(4, qint64(topic.utcOffsetMinutes));
        insert.bind(5, topic.sha256);
        // The kind decides, not the values: a review stores NULL here even if its seed or penalty
        // fields are set.
        if (topic.kind == WrittenTopicKind::MockExam) {
            insert.bind(6, topic.seed);
            insert.bind(7, qint64(topic.penaltyNumerator));
            insert.bind(8, qint64(topic.penaltyDenominator));
        } else {
            insert.bindNull(6);
            insert.bindNull(7);
            insert.bindNull(8);
        }
        if (const int rc = insert.run(); rc != SQLITE_DONE)
            return rc;
        // Read before the question inserts, which would change the last inserted id. It is set
        // before the commit, so the return code, not the id, tells whether the topic was recorded.
        topic.id = db.lastInsertId();
        SqliteStatement question;
        if (const int rc = db.prepare("INSERT INTO written_questions(written, record, question, "
                                      "source_file, source_record) VALUES (?1, ?2, ?3, ?4, ?5)",
                                      question);
            rc != SQLITE_OK)
            return rc;
        for (const WrittenQuestion& q : topic.questions) {
            question.bind(1, topic.id);
            question.bind(2, qint64(q.record));
            question.bind(3, q.question);
            question.bind(4, q.sourceFile);
            question.bind(5, qint64(q.sourceRecord));
            if (const int rc = question.run(); rc != SQLITE_DONE)
                return rc;
        }
    }
    return transaction.commit();
}

// Deletes the questions before their topic, so no question row is left pointing at a missing one.
// An id without rows is no failure: both deletes then simply match nothing.
int forgetWrittenTopic(SqliteDatabase& db, qint64 id) {
    SqliteTransaction transaction(db);
    if (const int rc = transaction.begin(); rc != SQLITE_OK)
        return rc;
    SqliteStatement questions;
    SqliteStatement topic;
    int rc = db.prepare("DELETE FROM written_questions WHERE written = ?1", questions);
    if (rc == SQLITE_OK) {
        questions.bind(1, id);
        // A finished run gives SQLITE_DONE while `rc` counts SQLITE_OK as success, so only a
        // failure is copied; the steps after it are then skipped and finish receives that first
        // code.
        if (const int r = questions.run(); r != SQLITE_DONE)
            rc = r;
    }
    if (rc == SQLITE_OK)
        rc = db.prepare("DELETE FROM written_topics WHERE id = ?1", topic);
    if (rc == SQLITE_OK) {
        topic.bind(1, id);
        if (const int r = topic.run(); r != SQLITE_DONE)
            rc = r;
    }
    return transaction.finish(rc);
}

} // namespace trasvelo
