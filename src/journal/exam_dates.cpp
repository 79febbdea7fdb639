/*
 * Reads, records and removes exams, each kept as one row of exams plus one row of exam_topics for
 * each topic, tied by the exam's id. Reading collects the exams first, then runs one prepared
 * topic query again for each of them. Recording and removing each work in one transaction and
 * share deleteExam, so an exam and its syllabus change together. Success is SQLITE_DONE from the
 * reader but SQLITE_OK from the two writers.
 */
#include "journal/exam_dates.h"

#include <sqlite3.h>

namespace trasvelo {

int examDates(SqliteDatabase& db, std::vector<ExamDate>& out) {
    SqliteStatement exams;
    if (const int rc = db.prepare("SELECT id, name, day, penalty_numerator, penalty_denominator, "
                                  "pass_hundredths, recorded_ms, utc_offset_min FROM exams "
                                  "ORDER BY day, name COLLATE NOCASE, id",
                                  exams);
        rc != SQLITE_OK)
        return rc;
    int rc;
    // The loop ends on whatever is not a row, so the code after it must tell the end of the rows
    // from a failure.
    while ((rc = exams.step()) == SQLITE_ROW) {
        ExamDate e;
        e.id = exams.int64(0);
        e.name = exams.text(1);
        e.day = exams.int64(2);
        e.penaltyNumerator = int(exams.int64(3));
        e.penaltyDenominator = int(exams.int64(4));
        // NULL becomes -1 because 0 is a pass mark the table accepts.
        e.passHundredths = exams.isNull(5) ? -1 : int(exams.int64(5));
        e.recordedMs = exams.int64(6);
        e.utcOffsetMinutes = int(exams.int64(7));
        out.push_back(e);
    }
    if (rc != SQLITE_DONE)
        return rc;
    SqliteStatement topics;
    if (const int prc =
            db.prepare("SELECT topic FROM exam_topics WHERE exam = ?1 ORDER BY place", topics);
        prc != SQLITE_OK)
        return prc;
    // This walks the whole of `out`, not just the rows added above, so the caller should pass an
    // empty vector.
    for (ExamDate& e : out) {
        topics.bind(1, e.id);
        while ((rc = topics.step()) == SQLITE_ROW)
            e.topics.append(topics.text(0));
        // Reset before the check: SQLite refuses new bindings on a statement that was stepped and
        // not reset.
        topics.reset();
        if (rc != SQLITE_DONE)
            return rc;
    }
    return SQLITE_DONE;
}

namespace {

// Deletes the exam `id` and its syllabus, inside a transaction already begun.
int deleteExam(SqliteDatabase& db, qint64 id) {
    // The tables declare no foreign key, so the topics need a DELETE of their own. An id that
    // matches no row is no error to SQLite.
    for (const char* sql :
         {"DELETE FROM exam_topics WHERE exam = ?1", "DELETE FROM exams WHERE id = ?1"}) {
        SqliteStatement s;
        if (const int rc = db.prepare(sql, s); rc != SQLITE_OK)
            return rc;
        s.bind(1, id);
        if (const int rc = s.run(); rc != SQLITE_DONE)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace

int recordExamDate(SqliteDatabase& db, ExamDate& exam, bool& replaced) {
    replaced = false;
    SqliteTransaction transaction(db);
    if (const int rc = transaction.begin(); rc != SQLITE_OK)
        return rc;
    int rc = SQLITE_OK;
    {
        // The names compared as the commands compare them, every letter's case ignored.
        SqliteStatement names;
        qint64 old = 0;
        // Every name is read and compared here because SQLite's NOCASE folds ASCII letters only:
        // "Álgebra" and "ÁLGEBRA" are one exam to this loop, two to NOCASE.
        rc = db.prepare("SELECT id, name FROM exams", names);
        int step = SQLITE_DONE;
        while (rc == SQLITE_OK && (step = names.step()) == SQLITE_ROW)
            if (names.text(1).compare(exam.name, Qt::CaseInsensitive) == 0)
                old = names.int64(0);
        if (rc == SQLITE_OK && step != SQLITE_DONE)
            rc = step;
        // Lets go of the query over exams before deleteExam changes that table.
        names = SqliteStatement();
        if (rc == SQLITE_OK && old != 0) {
            replaced = true;
            rc = deleteExam(db, old);
        }
    }
    SqliteStatement insert;
    if (rc == SQLITE_OK)
        rc = db.prepare("INSERT INTO exams(name, day, penalty_numerator, penalty_denominator, "
                        "pass_hundredths, recorded_ms, utc_offset_min) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                        insert);
    if (rc == SQLITE_OK) {
        insert.bind(1, exam.name);
        insert.bind(2, exam.day);
        insert.bind(3, qint64(exam.penaltyNumerator));
        insert.bind(4, qint64(exam.penaltyDenominator));
        // The column's CHECK takes 0 to 1000 or NULL, so -1 itself would be refused.
        if (exam.passHundredths >= 0)
            insert.bind(5, qint64(exam.passHundredths));
        else
            insert.bindNull(5);
        insert.bind(6, exam.recordedMs);
        insert.bind(7, qint64(exam.utcOffsetMinutes));
        if (const int step = insert.run(); step != SQLITE_DONE)
            rc = step;
        else
            exam.id = db.lastInsertId();
    }
    SqliteStatement topic;
    if (rc == SQLITE_OK)
        rc = db.prepare("INSERT INTO exam_topics(exam, place, topic) VALUES (?1, ?2, ?3)", topic);
    for (qsizetype i = 0; rc == SQLITE_OK && i < exam.topics.size(); ++i) {
        topic.bind(1, exam.id);
        // Places count from 1, and examDates sorts by them to give the topics back in the order
        // named.
        topic.bind(2, qint64(i + 1));
        topic.bind(3, exam.topics.at(i));
        if (const int step = topic.run(); step != SQLITE_DONE)
            rc = step;
    }
    // Every failure after begin falls through to here in rc, the later steps being skipped.
    return transaction.finish(rc);
}

int removeExamDate(SqliteDatabase& db, qint64 id) {
    SqliteTransaction transaction(db);
    if (const int rc = transaction.begin(); rc != SQLITE_OK)
        return rc;
    return transaction.finish(deleteExam(db, id));
}

} // namespace trasvelo
