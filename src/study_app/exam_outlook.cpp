/*
 * Lists the exams still to come from the journal, each with a forecast where one can be made, and
 * words them for the student. upcoming reads all the dates first, then forecasts exam by exam;
 * upcomingExamText leaves out whatever part has no value.
 */
#include "study_app/exam_outlook.h"

#include "journal/journal_file.h"
#include "journal/journal_reader.h"
#include "study/study_report.h"
#include "study/syllabus_forecast.h"

#include <sqlite3.h>

namespace trasvelo::estudio {

namespace {

// QString::number writes a point whatever the locale, so 6.2 becomes "6.20" and then "6,20".
QString mark(double value) {
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The questions of the mock exam the forecast is for: a public exam's usual hundred, as
// estadisticas --prevision takes by default.
constexpr int ForecastQuestions = 100;

} // namespace

QString JournalExamOutlook::upcoming(const QString& folder, qint64 today,
                                     std::vector<UpcomingExam>& out) {
    std::vector<ExamDate> exams;
    {
        // The block closes this reader before the forecasts open the same journal again.
        JournalReader reader;
        const JournalOpening opening = reader.open(folder + JournalFileName);
        // No journal means no exams recorded, which is not an error.
        if (opening.state == JournalOpening::Missing)
            return {};
        if (opening.state != JournalOpening::Ready)
            return journalFailureReason(opening, reader.busyTimeout());
        if (const int rc = reader.examDates(exams); rc != SQLITE_DONE)
            return journalFailureReason(rc, reader.systemError(), reader.errorText(),
                                        reader.busyTimeout());
    }
    for (const ExamDate& exam : exams) {
        // An exam held today is kept, with 0 days left.
        if (exam.day < today)
            continue;
        UpcomingExam e;
        e.name = exam.name;
        e.day = exam.day;
        e.daysLeft = int(exam.day - today);
        if (exam.passHundredths >= 0)
            e.passMark = exam.passHundredths / 100.0;
        QList<TopicFile> syllabus;
        study::ScoreForecast f;
        study::SyllabusChances chances;
        // A failure here is not reported: the exam is still listed, without a score. The last test
        // leaves out a forecast that was never filled in.
        if (study::readExamSyllabus(exam, folder, syllabus) &&
            study::forecastSyllabus(folder, syllabus, exam.day, ForecastQuestions,
                                    study::Penalty{exam.penaltyNumerator, exam.penaltyDenominator},
                                    exam.passHundredths, f, chances)
                .isEmpty() &&
            f.questions > 0) {
            e.expected = f.expected;
            // The interval comes in hundredths, so 510 is 5.1; the expected score is already in
            // marks.
            e.low = f.lowHundredths / 100.0;
            e.high = f.highHundredths / 100.0;
        }
        out.push_back(e);
    }
    return {};
}

QString upcomingExamText(const UpcomingExam& e) {
    // Both values go in with one arg call, so a "%2" inside an exam's name is not taken for a
    // place to fill.
    QString text = QStringLiteral("%1, %2: ").arg(e.name, study::dayText(e.day));
    text += e.daysLeft == 0   ? QStringLiteral("es hoy.")
            : e.daysLeft == 1 ? QStringLiteral("falta 1 día.")
                              : QStringLiteral("faltan %1 días.").arg(e.daysLeft);
    if (e.expected) {
        text += QStringLiteral(" Nota esperada %1").arg(mark(*e.expected));
        if (e.low && e.high)
            text += QStringLiteral(" (entre %1 y %2)").arg(mark(*e.low), mark(*e.high));
        // Compared before rounding; a score equal to the pass mark is worded as above it.
        if (e.passMark)
            text += (*e.expected >= *e.passMark ? QStringLiteral(", por encima del aprobado, %1")
                                                : QStringLiteral(", por debajo del aprobado, %1"))
                        .arg(mark(*e.passMark));
        text += QLatin1Char('.');
    }
    return text;
}

} // namespace trasvelo::estudio
