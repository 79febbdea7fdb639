/*
 * Loads the exams kept in the journal and answers questions about them: which one a text names,
 * which comes next, how one is titled and which topics it covers. The vector that
 * readRecordedExams fills is the one findExam and nextExam search, and the pointers they return
 * lead into it, so they hold only while it is neither changed nor destroyed. The two functions
 * that read files report a failure on `err` themselves, while findExam hands its message back in
 * `why`.
 */
#include "companion/recorded_exams.h"

#include "companion/command_line.h"
#include "companion/named_topics.h"
#include "journal/journal_reader.h"
#include "study/calendar.h"
#include "study/study_report.h"

#include <sqlite3.h>

namespace trasvelo::temario {

bool readRecordedExams(const QString& folder, QIODevice& err, std::vector<ExamDate>& out) {
    JournalReader reader;
    const JournalOpening opening = reader.open(folder + JournalFileName);
    // A folder without a journal counts as success, with `out` left as the caller passed it.
    if (opening.state == JournalOpening::Missing)
        return true;
    int rc = SQLITE_DONE;
    QString why;
    if (opening.state != JournalOpening::Ready) {
        why = journalFailureReason(opening, reader.busyTimeout());
    } else if ((rc = reader.examDates(out)) != SQLITE_DONE) {
        why = journalFailureReason(rc, reader.systemError(), reader.errorText(),
                                   reader.busyTimeout());
    }
    if (why.isEmpty())
        return true;
    fail(err, QStringLiteral("no se pueden leer los exámenes del historial %1: %2")
                  .arg(folder + JournalFileName, why));
    return false;
}

const ExamDate* findExam(const std::vector<ExamDate>& exams, const QString& text, QString& why) {
    // Names are tried before dates, so an exam whose name is itself written like a date is still
    // found by it. Of two exams with the same name, the first in the vector wins.
    for (const ExamDate& e : exams)
        if (e.name.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return &e;
    const ExamDate* found = nullptr;
    if (const std::optional<qint64> day = study::dayFrom(text.trimmed())) {
        QStringList names;
        for (const ExamDate& e : exams)
            if (e.day == *day) {
                found = &e;
                names.append(QStringLiteral("«%1»").arg(e.name));
            }
        // `found` holds the last exam of that day, which would be an arbitrary choice between
        // several, so two or more give nullptr and a message listing their names.
        if (names.size() > 1) {
            why = QStringLiteral("hay %1 exámenes el %2 (%3): nómbrelo por su nombre")
                      .arg(names.size())
                      .arg(study::dayText(*day), names.join(QStringLiteral(", ")));
            return nullptr;
        }
    }
    if (!found)
        why = exams.empty() ? QStringLiteral("no hay ningún examen anotado")
                            : QStringLiteral("no hay ningún examen «%1» (trasvelo-temario "
                                             "examen los lista)")
                                  .arg(text);
    return found;
}

const ExamDate* nextExam(const std::vector<ExamDate>& exams, qint64 day) {
    // The early return relies on the ascending order: with exams on days 100, 120 and 150, day 110
    // gives the one on 120, and day 120 gives it too.
    for (const ExamDate& e : exams) // by day
        if (e.day >= day)
            return &e;
    return nullptr;
}

QString examTitle(const ExamDate& exam) {
    return QStringLiteral("«%1» del %2").arg(exam.name, study::dayText(exam.day));
}

study::Penalty penaltyOf(const ExamDate& exam) {
    return {exam.penaltyNumerator, exam.penaltyDenominator};
}

bool syllabusTopics(const ExamDate& exam, const QString& folder, QIODevice& err,
                    QList<TopicFile>& out) {
    if (readNamedTopics(exam.topics, folder, err, out))
        return true;
    fail(err, QStringLiteral("el temario del examen %1 no se puede leer entero; "
                             "trasvelo-temario examen lo vuelve a anotar")
                  .arg(examTitle(exam)));
    return false;
}

} // namespace trasvelo::temario
