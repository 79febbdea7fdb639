/*
 * Turns rows of the journal into plain structs with one fixed SELECT per list, handing them to a
 * callback row by row or appending them to the caller's vector. open() has to succeed first, and
 * lists that must agree with each other are read between beginRead() and endRead(). The row loops
 * return the code that ended them: SQLITE_DONE when the list is complete, anything else when what
 * was delivered is only its beginning. The two unended-session checks and quickCheck() take the
 * caller's own connection, and IdentityResolver works in memory on the list identityChanges()
 * gives.
 */
#include "journal/journal_reader.h"

#include <sqlite3.h>

namespace trasvelo {

namespace {

// answerOf() reads these columns by position, so the two change together. The space at the end
// lets each query append its WHERE directly.
constexpr char AnswerColumns[] = "SELECT time_ms, utc_offset_min, session, kind, topic, record, "
                                 "question, chosen, position, answer_ms FROM answers ";

JournalAnswer answerOf(const SqliteStatement& s) {
    JournalAnswer a;
    a.timeMs = s.int64(0);
    a.utcOffsetMinutes = int(s.int64(1));
    a.session = s.int64(2);
    a.kind = StudyKind(s.int64(3));
    a.topic = s.int64(4);
    a.record = int(s.int64(5));
    a.question = s.int64(6);
    a.chosen = ChosenAnswer(s.int64(7));
    a.position = int(s.int64(8));
    a.answerMs = s.int64(9);
    return a;
}

// The columns time_ms, utc_offset_min, question and chosen, first in that order, into `a`.
void readBrief(const SqliteStatement& s, JournalAnswer& a) {
    // Nothing but these four fields is written, so an object used again for the next row keeps
    // whatever else it held.
    a.timeMs = s.int64(0);
    a.utcOffsetMinutes = int(s.int64(1));
    a.question = s.int64(2);
    a.chosen = ChosenAnswer(s.int64(3));
}

} // namespace

JournalOpening JournalReader::open(const QString& path, int busyTimeoutMs) {
    busyTimeoutMs_ = busyTimeoutMs;
    // The timeout is stored before this, so busyTimeout() can word a failure too. Mapping waits
    // for Ready because db_ is open only then; pages past the mapped 1 GiB (1024 x 1024 x 1024
    // bytes) are read the ordinary way.
    const JournalOpening o = openJournal(db_, path, JournalAccess::Read, busyTimeoutMs);
    // A report reads the whole journal: mapped into memory, its pages are not copied.
    if (o.state == JournalOpening::Ready)
        db_.exec("PRAGMA mmap_size = 1073741824");
    return o;
}

int JournalReader::beginRead() {
    // A read transaction starts at its first read: the count makes it start here.
    qint64 ignored = 0;
    if (const int rc = db_.exec("BEGIN"); rc != SQLITE_OK)
        return rc;
    // The number itself is thrown away. Without this read, an answer committed between BEGIN and
    // the first list would still get into the lists.
    return db_.queryInt("SELECT count(*) FROM topics", ignored);
}

// Nothing was written; the commit gives up the snapshot, which while held keeps a checkpoint from
// finishing with newer pages of the -wal file.
void JournalReader::endRead() {
    db_.exec("COMMIT");
}

int JournalReader::topicNames(QHash<qint64, QString>& out) {
    SqliteStatement s;
    if (const int rc = db_.prepare("SELECT id, file_name FROM topics", s); rc != SQLITE_OK)
        return rc;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        out.insert(s.int64(0), s.text(1));
    return rc;
}

// Expects a statement prepared from AnswerColumns with its parameters bound. The visitor runs
// while the statement is still between rows.
int JournalReader::answers(SqliteStatement& s,
                           const std::function<void(const JournalAnswer&)>& visit) {
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        visit(answerOf(s));
    return rc;
}

// The filter goes by time but the order by id. With sinceMs 1000 and times 900, 1100, 1000 for ids
// 1, 2, 3, the visitor gets id 2 and then id 3, even though the clock went back.
int JournalReader::forEachAnswer(qint64 sinceMs,
                                 const std::function<void(const JournalAnswer&)>& visit,
                                 Columns columns) {
    SqliteStatement s;
    if (columns == Columns::All) {
        const QByteArray sql = QByteArray(AnswerColumns) + "WHERE time_ms >= ?1 ORDER BY id";
        if (const int rc = db_.prepare(sql.constData(), s); rc != SQLITE_OK)
            return rc;
        s.bind(1, sinceMs);
        return answers(s, visit);
    }
    if (const int rc = db_.prepare("SELECT time_ms, utc_offset_min, question, chosen, answer_ms, "
                                   "kind FROM answers WHERE time_ms >= ?1 ORDER BY id",
                                   s);
        rc != SQLITE_OK)
        return rc;
    s.bind(1, sinceMs);
    // One object serves all rows, so a visitor must copy what it keeps. In this mode session,
    // topic and record stay 0 and position stays 1.
    JournalAnswer a;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        readBrief(s, a);
        a.answerMs = s.int64(4);
        a.kind = StudyKind(s.int64(5));
        visit(a);
    }
    return rc;
}

int JournalReader::lastAnswerId(qint64& id) {
    id = 0;
    // max(id) of an empty table is NULL, hence the ifnull; the range from 0 up to 0 then visits
    // nothing in forEachAnswerBrief().
    return db_.queryInt("SELECT ifnull(max(id), 0) FROM answers", id);
}

int JournalReader::firstAnswerTimeAfter(qint64 afterId, qint64& timeMs) {
    SqliteStatement s;
    if (const int rc =
            db_.prepare("SELECT time_ms FROM answers WHERE id > ?1 ORDER BY id LIMIT 1", s);
        rc != SQLITE_OK)
        return rc;
    s.bind(1, afterId);
    const int rc = s.step();
    // With no later answer this is SQLITE_DONE and timeMs is left as it was. A row found is
    // reported as SQLITE_OK instead of SQLITE_ROW.
    if (rc != SQLITE_ROW)
        return rc;
    timeMs = s.int64(0);
    return SQLITE_OK;
}

// The lower end is excluded and the upper included, so neighbouring ranges share no answer: ids 1
// to 10 split as (0, 5] and (5, 10] read id 5 once.
int JournalReader::forEachAnswerBrief(qint64 afterId, qint64 upToId,
                                      const std::function<void(const JournalAnswer&)>& visit) {
    SqliteStatement s;
    if (const int rc = db_.prepare("SELECT time_ms, utc_offset_min, question, chosen FROM answers "
                                   "WHERE id > ?1 AND id <= ?2 ORDER BY id",
                                   s);
        rc != SQLITE_OK)
        return rc;
    s.bind(1, afterId);
    s.bind(2, upToId);
    JournalAnswer a;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        readBrief(s, a);
        visit(a);
    }
    return rc;
}

int JournalReader::answersTo(QuestionIdentity question, std::vector<JournalAnswer>& out) {
    SqliteStatement s;
    // Sorted by time, unlike the other lists of answers from this table; the id decides between
    // answers of the same millisecond.
    const QByteArray sql = QByteArray(AnswerColumns) + "WHERE question = ?1 ORDER BY time_ms, id";
    if (const int rc = db_.prepare(sql.constData(), s); rc != SQLITE_OK)
        return rc;
    s.bind(1, question);
    return answers(s, [&out](const JournalAnswer& a) { out.push_back(a); });
}

int JournalReader::answersOfSession(qint64 session, std::vector<JournalAnswer>& out) {
    SqliteStatement s;
    const QByteArray sql = QByteArray(AnswerColumns) + "WHERE session = ?1 ORDER BY id";
    if (const int rc = db_.prepare(sql.constData(), s); rc != SQLITE_OK)
        return rc;
    s.bind(1, session);
    return answers(s, [&out](const JournalAnswer& a) { out.push_back(a); });
}

int JournalReader::sessions(std::vector<JournalSession>& out) {
    SqliteStatement s;
    if (const int rc = db_.prepare("SELECT id, kind, topic, started_ms, utc_offset_min, ended_ms, "
                                   "end_reason FROM sessions ORDER BY id",
                                   s);
        rc != SQLITE_OK)
        return rc;
    int rc;
    // The values follow the field order of JournalSession. A session without an end has NULL in
    // both end columns, which becomes 0.
    while ((rc = s.step()) == SQLITE_ROW)
        out.push_back({s.int64(0), StudyKind(s.int64(1)), s.int64(2), s.int64(3), int(s.int64(4)),
                       s.isNull(5) ? 0 : s.int64(5), s.isNull(6) ? 0 : int(s.int64(6))});
    return rc;
}

// The order by id matters to IdentityResolver, which takes each change's place in this list as its
// rank.
int JournalReader::identityChanges(std::vector<JournalIdentityChange>& out) {
    SqliteStatement s;
    if (const int rc = db_.prepare("SELECT time_ms, utc_offset_min, topic, record, old_question, "
                                   "new_question FROM identity_changes ORDER BY id",
                                   s);
        rc != SQLITE_OK)
        return rc;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        out.push_back(
            {s.int64(0), int(s.int64(1)), s.int64(2), int(s.int64(3)), s.int64(4), s.int64(5)});
    return rc;
}

int JournalReader::gaps(std::vector<JournalGap>& out) {
    SqliteStatement s;
    if (const int rc =
            db_.prepare("SELECT from_ms, to_ms, utc_offset_min, reason FROM gaps ORDER BY id", s);
        rc != SQLITE_OK)
        return rc;
    int rc;
    // A NULL from_ms becomes 0, the mark for a gap that reaches back to the start.
    while ((rc = s.step()) == SQLITE_ROW)
        out.push_back({s.isNull(0) ? 0 : s.int64(0), s.int64(1), int(s.int64(2)), s.text(3)});
    return rc;
}

int JournalReader::writtenTopics(WrittenTopicKind kind, std::vector<WrittenTopic>& out) {
    // The namespace is spelled out because the bare name would find this member function first;
    // examDates() and latestFsrsFit() do the same.
    return trasvelo::writtenTopics(db_, kind, out);
}

int JournalReader::sittings(std::vector<SittingRecord>& out, bool unfinishedOnly) {
    return readSittings(db_, out, unfinishedOnly);
}

// If question 3 of a sitting was answered in event 10 and changed in event 15, only event 15
// passes the max(id) test, with its own time and choice. A sitting without a hand-in event gives
// no rows at all.
int JournalReader::sittingAnswers(std::vector<JournalAnswer>& out) {
    SqliteStatement s;
    // The last answer of each question of a sitting that has its hand-in (nothing is recorded
    // of a sitting after it).
    if (const int rc = db_.prepare(
            "SELECT e.time_ms, e.utc_offset_min, e.sitting, q.record, q.question, e.chosen, "
            "e.position, e.on_screen_ms FROM exam_events e "
            "JOIN exam_questions q ON q.sitting = e.sitting AND q.number = e.number "
            "WHERE e.kind = 1 AND e.id = (SELECT max(id) FROM exam_events l "
            "WHERE l.sitting = e.sitting AND l.kind = 1 AND l.number = e.number) "
            "AND EXISTS (SELECT 1 FROM exam_events h WHERE h.sitting = e.sitting AND h.kind = 4) "
            "ORDER BY e.time_ms, e.id",
            s);
        rc != SQLITE_OK)
        return rc;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        // A fresh object per row; topic stays 0, since the query does not read it. The session
        // field holds a sitting here, so it is no id for answersOfSession().
        JournalAnswer a;
        a.timeMs = s.int64(0);
        a.utcOffsetMinutes = int(s.int64(1));
        a.session = s.int64(2);
        a.kind = StudyKind::Exam;
        a.record = int(s.int64(3));
        a.question = s.int64(4);
        a.blank = s.isNull(5);
        // A blank gets a wrong answer as its filler, so code that compares only chosen with Right
        // does not count it as right.
        a.chosen = a.blank ? ChosenAnswer::FirstWrong : ChosenAnswer(s.int64(5));
        a.position = int(s.int64(6));
        a.answerMs = s.isNull(7) ? 0 : s.int64(7);
        out.push_back(a);
    }
    return rc;
}

int JournalReader::examDates(std::vector<ExamDate>& out) {
    return trasvelo::examDates(db_, out);
}

int JournalReader::latestFsrsFit(std::optional<FsrsFitRecord>& out) {
    return trasvelo::latestFsrsFit(db_, out);
}

int quickCheck(SqliteDatabase& db, QString& damage) {
    damage.clear();
    SqliteStatement s;
    // The argument stops the check at its first problem, so a single step gives the whole result.
    int rc = db.prepare("PRAGMA quick_check(1)", s);
    if (rc == SQLITE_OK)
        rc = s.step();
    if (rc == SQLITE_ROW) {
        const QString found = s.text(0);
        if (found != QLatin1String("ok"))
            damage =
                QStringLiteral("la comprobación de SQLite encuentra: %1").arg(found.simplified());
        // SQLITE_OK says that the check ran, not that the journal is whole: the caller must look
        // at damage as well.
        return SQLITE_OK;
    }
    // Damage can also stop the check itself, in prepare or in step. That counts as a finding,
    // while a lock or another failure goes back as its code with damage empty.
    if (isDamage(rc)) {
        damage = damageDescription(rc, db.errorText());
        return SQLITE_OK;
    }
    return rc;
}

int unendedSessionOn(SqliteDatabase& db, const QString& fileName, qint64 sinceMs, bool& open) {
    open = false;
    SqliteStatement s;
    if (const int rc = db.prepare("SELECT 1 FROM sessions s JOIN topics t ON t.id = s.topic "
                                  "WHERE s.ended_ms IS NULL AND s.started_ms >= ?1 "
                                  "AND t.file_name = ?2 COLLATE NOCASE LIMIT 1",
                                  s);
        rc != SQLITE_OK)
        return rc;
    s.bind(1, sinceMs);
    s.bind(2, fileName);
    const int rc = s.step();
    open = rc == SQLITE_ROW;
    // A row found is turned into SQLITE_DONE, so success has one code whether the answer is yes or
    // no.
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
}

int unendedSession(SqliteDatabase& db, qint64 sinceMs, bool& open) {
    open = false;
    SqliteStatement s;
    if (const int rc = db.prepare("SELECT 1 FROM sessions WHERE ended_ms IS NULL AND "
                                  "started_ms >= ?1 LIMIT 1",
                                  s);
        rc != SQLITE_OK)
        return rc;
    s.bind(1, sinceMs);
    const int rc = s.step();
    open = rc == SQLITE_ROW;
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
}

IdentityResolver::IdentityResolver(const std::vector<JournalIdentityChange>& changes) {
    int order = 0;
    for (const JournalIdentityChange& c : changes) {
        // A change to the same identity leads nowhere and is not stored, but it still uses up a
        // rank, so ranks remain positions in the list.
        if (c.before != c.after)
            changes_[c.before].push_back({c.timeMs, order, c.after});
        ++order;
    }
}

// Take the changes 7 to 8 at time 100, 8 to 9 at 200 and 7 to 5 at 300. An answer to 7 given at 50
// follows the first two and ends at 9; one given at 150 skips the first and ends at 5. A change at
// exactly atMs is not followed.
QuestionIdentity IdentityResolver::current(QuestionIdentity question, qint64 atMs) const {
    if (changes_.isEmpty())
        return question;
    int after = -1; // the last change followed, by its order; each later one counts
    for (;;) {
        const auto it = changes_.constFind(question);
        if (it == changes_.constEnd())
            return question;
        const Step* next = nullptr;
        // The steps of one identity lie in rising rank, so the first that fits is the earliest
        // still to apply.
        for (const Step& s : *it) {
            if (s.timeMs > atMs && s.order > after) { // every later change is after atMs too
                next = &s;
                break;
            }
        }
        if (!next)
            return question;
        question = next->after;
        // The rank rises with every step followed, which ends the loop: with 7 to 8 and later 8
        // back to 7, the walk stops at 7 instead of going round.
        after = next->order;
    }
}

} // namespace trasvelo
