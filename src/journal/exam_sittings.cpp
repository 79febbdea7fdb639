/*
 * Stores a mock exam as a paper written once and a log of events that grows while it is sat, and
 * rebuilds both. recordSitting gives the sitting the id under which recordSittingEvent then adds
 * its rows, so it must come first. readSittings loads the sittings, then hangs topics, questions
 * and events on them through a map from id to position. No column says that a sitting is over: a
 * hand-in event does, for the SQL filter as for SittingRecord::handedIn.
 */
#include "journal/exam_sittings.h"

#include <QHash>

#include <sqlite3.h>

namespace trasvelo {

int recordSitting(SqliteDatabase& db, SittingRecord& sitting) {
    SqliteTransaction transaction(db);
    if (const int rc = transaction.begin(); rc != SQLITE_OK)
        return rc;
    {
        SqliteStatement insert;
        if (const int rc = db.prepare("INSERT INTO exam_sittings(started_ms, utc_offset_min, "
                                      "seed, penalty_numerator, penalty_denominator, allowed_ms, "
                                      "questions) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                                      insert);
            rc != SQLITE_OK)
            return rc;
        insert.bind(1, sitting.startedMs);
        insert.bind(2, qint64(sitting.utcOffsetMinutes));
        insert.bind(3, sitting.seed);
        insert.bind(4, qint64(sitting.penaltyNumerator));
        insert.bind(5, qint64(sitting.penaltyDenominator));
        insert.bind(6, sitting.allowedMs);
        // readSittings does not read this count back; it rebuilds the paper from the rows of
        // exam_questions.
        insert.bind(7, qint64(sitting.questions.size()));
        if (const int rc = insert.run(); rc != SQLITE_DONE)
            return rc;
        // Taken before the questions are inserted: exam_questions has rowids of its own, which
        // would replace this one as the last inserted.
        const qint64 id = db.lastInsertId();

        SqliteStatement topic;
        if (const int rc = db.prepare("INSERT INTO sitting_topics(sitting, place, file_name) "
                                      "VALUES (?1, ?2, ?3)",
                                      topic);
            rc != SQLITE_OK)
            return rc;
        for (size_t i = 0; i < sitting.topics.size(); ++i) {
            topic.bind(1, id);
            // Places count from 0 here, unlike those of exam_topics, because a question's `topic`
            // is an index into this list.
            topic.bind(2, qint64(i));
            topic.bind(3, sitting.topics[i]);
            if (const int rc = topic.run(); rc != SQLITE_DONE)
                return rc;
        }

        SqliteStatement question;
        if (const int rc =
                db.prepare("INSERT INTO exam_questions(sitting, number, topic, record, question, "
                           "question_text, right_answer, first_wrong, second_wrong) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                           question);
            rc != SQLITE_OK)
            return rc;
        for (const SittingQuestionRow& q : sitting.questions) {
            question.bind(1, id);
            question.bind(2, qint64(q.number));
            question.bind(3, qint64(q.topic));
            question.bind(4, qint64(q.record));
            question.bind(5, q.question);
            // Texts 0 to 3 go to parameters 6 to 9: question, right answer, first wrong, second
            // wrong.
            for (int t = 0; t < 4; ++t)
                question.bind(6 + t, q.texts[size_t(t)]);
            if (const int rc = question.run(); rc != SQLITE_DONE)
                return rc;
        }
        if (const int rc = transaction.commit(); rc != SQLITE_OK)
            return rc;
        // Set only after the commit, so a failure leaves the caller's record without the id of a
        // sitting that was not kept.
        sitting.id = id;
    }
    return SQLITE_OK;
}

// With no transaction opened here, SQLite commits the single INSERT by itself. Columns that mean
// nothing for the event's kind are written as NULL, and readSittings turns them back into the
// fields' defaults. A Time event, for instance, carries only its sitting, its kind, the time used
// and its moment.
int recordSittingEvent(SqliteDatabase& db, qint64 sitting, const SittingEventRow& e) {
    SqliteStatement insert;
    if (const int rc = db.prepare("INSERT INTO exam_events(sitting, kind, number, chosen, "
                                  "position, flagged, hand_in, used_ms, on_screen_ms, time_ms, "
                                  "utc_offset_min) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                                  "?10, ?11)",
                                  insert);
        rc != SQLITE_OK)
        return rc;
    insert.bind(1, sitting);
    insert.bind(2, qint64(e.kind));
    const bool onAQuestion = e.kind == SittingEventKind::Answer || e.kind == SittingEventKind::Flag;
    if (onAQuestion)
        insert.bind(3, qint64(e.number));
    else
        insert.bindNull(3);
    if (e.kind == SittingEventKind::Answer) {
        // A cleared answer is NULL and not 0, since 0 is one of the fields that can be chosen.
        if (e.chosen)
            insert.bind(4, qint64(*e.chosen));
        else
            insert.bindNull(4);
        insert.bind(5, qint64(e.position));
        insert.bind(9, e.onScreenMs);
    } else {
        insert.bindNull(4);
        insert.bindNull(5);
        insert.bindNull(9);
    }
    if (e.kind == SittingEventKind::Flag)
        insert.bind(6, e.flagged ? 1 : 0);
    else
        insert.bindNull(6);
    // The default 0 would break the column's CHECK, which takes 1, 2, 3 or NULL.
    if (e.kind == SittingEventKind::HandedIn)
        insert.bind(7, qint64(e.handIn));
    else
        insert.bindNull(7);
    insert.bind(8, e.usedMs);
    insert.bind(10, e.timeMs);
    insert.bind(11, qint64(e.utcOffsetMinutes));
    const int rc = insert.run();
    // Gives SQLITE_OK for a finished insert, so that callers see the same success code as from
    // recordSitting.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Appends to `out` and leaves the records already in it alone. After a failure `out` keeps what
// was read until then, so it is complete only with SQLITE_DONE.
int readSittings(SqliteDatabase& db, std::vector<SittingRecord>& out, bool unfinishedOnly) {
    const size_t first = out.size();
    // Positions rather than pointers, because `out` may move its records as it grows.
    QHash<qint64, size_t> byId;
    // The rows of the sittings read, and of no other (a window's start reads only the one left
    // unfinished, not the texts of every exam ever sat).
    const auto where = [unfinishedOnly](const char* column) {
        // The filter looks for sittings without a hand-in event; its kind is 4, so the text ends
        // in "h.kind = 4))". The column is a parameter because exam_sittings calls the sitting's
        // number `id` and the other tables call it `sitting`.
        return unfinishedOnly
                   ? QByteArray(" WHERE ") + column +
                         " IN (SELECT id FROM exam_sittings s WHERE NOT EXISTS (SELECT 1 "
                         "FROM exam_events h WHERE h.sitting = s.id AND h.kind = " +
                         QByteArray::number(int(SittingEventKind::HandedIn)) + "))"
                   : QByteArray();
    };
    {
        SqliteStatement s;
        const QByteArray sql = "SELECT id, started_ms, utc_offset_min, seed, penalty_numerator, "
                               "penalty_denominator, allowed_ms FROM exam_sittings" +
                               where("id") + " ORDER BY id";
        if (const int rc = db.prepare(sql.constData(), s); rc != SQLITE_OK)
            return rc;
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            SittingRecord r;
            r.id = s.int64(0);
            r.startedMs = s.int64(1);
            r.utcOffsetMinutes = int(s.int64(2));
            r.seed = s.int64(3);
            r.penaltyNumerator = int(s.int64(4));
            r.penaltyDenominator = int(s.int64(5));
            r.allowedMs = s.int64(6);
            // The size before the push is the position the record is about to take: with two
            // records already in `out`, the first one read maps to 2.
            byId.insert(r.id, out.size());
            out.push_back(std::move(r));
        }
        if (rc != SQLITE_DONE)
            return rc;
    }
    // No sitting was added, so the other three queries would have nothing to attach to.
    if (out.size() == first)
        return SQLITE_DONE;
    {
        SqliteStatement s;
        const QByteArray sql = "SELECT sitting, file_name FROM sitting_topics" + where("sitting") +
                               " ORDER BY sitting, place";
        if (const int rc = db.prepare(sql.constData(), s); rc != SQLITE_OK)
            return rc;
        int rc;
        // A sitting that another connection records between two of these queries can have rows
        // here and no entry in byId; they are passed over, here and below.
        while ((rc = s.step()) == SQLITE_ROW)
            if (const auto it = byId.constFind(s.int64(0)); it != byId.constEnd())
                out[*it].topics.push_back(s.text(1));
        if (rc != SQLITE_DONE)
            return rc;
    }
    {
        SqliteStatement s;
        const QByteArray sql = "SELECT sitting, number, topic, record, question, question_text, "
                               "right_answer, first_wrong, second_wrong FROM exam_questions" +
                               where("sitting") + " ORDER BY sitting, number";
        if (const int rc = db.prepare(sql.constData(), s); rc != SQLITE_OK)
            return rc;
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            const auto it = byId.constFind(s.int64(0));
            if (it == byId.constEnd())
                continue;
            SittingQuestionRow q;
            q.number = int(s.int64(1));
            q.topic = int(s.int64(2));
            q.record = int(s.int64(3));
            q.question = s.int64(4);
            // Columns 5 to 8, in the order recordSitting wrote the texts.
            for (int t = 0; t < 4; ++t)
                q.texts[size_t(t)] = s.text(5 + t);
            out[*it].questions.push_back(std::move(q));
        }
        if (rc != SQLITE_DONE)
            return rc;
    }
    SqliteStatement s;
    // The id order is the order of recording, and handedIn() depends on it because it looks only
    // at the last event.
    const QByteArray sql = "SELECT sitting, kind, number, chosen, position, flagged, hand_in, "
                           "used_ms, on_screen_ms, time_ms, utc_offset_min FROM exam_events" +
                           where("sitting") + " ORDER BY id";
    if (const int rc = db.prepare(sql.constData(), s); rc != SQLITE_OK)
        return rc;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        const auto it = byId.constFind(s.int64(0));
        // Once the hand-in is appended, handedIn() is true and the sitting takes no more rows: of
        // Answer, HandedIn, Time, the first two are kept.
        if (it == byId.constEnd() || out[*it].handedIn())
            continue;
        SittingEventRow e;
        e.kind = SittingEventKind(s.int64(1));
        e.number = s.isNull(2) ? 0 : int(s.int64(2));
        // NULL leaves `chosen` empty, which keeps a blank apart from field 0.
        if (!s.isNull(3))
            e.chosen = int(s.int64(3));
        e.position = s.isNull(4) ? 0 : int(s.int64(4));
        e.flagged = !s.isNull(5) && s.int64(5) != 0;
        e.handIn = s.isNull(6) ? 0 : int(s.int64(6));
        e.usedMs = s.int64(7);
        e.onScreenMs = s.isNull(8) ? 0 : s.int64(8);
        e.timeMs = s.int64(9);
        e.utcOffsetMinutes = int(s.int64(10));
        out[*it].events.push_back(e);
    }
    return rc;
}

} // namespace trasvelo
