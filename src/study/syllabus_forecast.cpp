/*
 * Turns an exam's topics and the student's journal into an expected mock exam score.
 * readExamSyllabus loads the topic files; forecastSyllabus then pairs their questions with the
 * journal's schedules and passes each question's chance on to the score forecast.
 */
#include "study/syllabus_forecast.h"

#include "journal/journal_file.h"
#include "journal/journal_reader.h"
#include "study/review_plan.h"
#include "study/student_parameters.h"

#include <QDir>

#include <thread>

namespace trasvelo::study {

bool readExamSyllabus(const ExamDate& exam, const QString& folder, QList<TopicFile>& out) {
    out.clear();
    for (const QString& name : exam.topics) {
        TopicFile topic;
        const QString path = QDir::isAbsolutePath(name) ? name : folder + name;
        if (!TopicFile::read(path, topic).isEmpty())
            return false;
        // When the result is false, out may still hold the topics read before the one that failed.
        out.append(topic);
    }
    return !out.isEmpty();
}

QString forecastSyllabus(const QString& folder, const QList<TopicFile>& syllabus, qint64 day,
                         int questions, Penalty penalty, int passHundredths,
                         ScoreForecast& forecast, SyllabusChances& chances) {
    // The parameters the schedule uses (a journal that cannot be read is said by the reading
    // of the schedules below).
    StudentParameters parameters;
    if (JournalReader reader; reader.open(folder + JournalFileName).state == JournalOpening::Ready)
        studentParameters(&reader, parameters);
    const Fsrs fsrs(parameters.parameters);
    // The syllabus's identities are worked out while the journal is read.
    std::vector<std::vector<QuestionIdentity>> identities;
    // The thread writes identities, which nothing else touches until the join.
    std::thread hashing([&] { identities = topicIdentities(syllabus); });
    std::vector<ScheduledQuestion> schedules;
    const QString error = readSchedules(folder, day, fsrs, schedules);
    // Joined before the error is looked at: returning with the thread still joinable would end the
    // program.
    hashing.join();
    if (!error.isEmpty())
        return error;
    chances = syllabusChances(identities, schedules, fsrs, day);
    // Questions never answered are enough for a forecast; it is left untouched when both counts
    // are zero.
    if (chances.answered + chances.neverAnswered > 0)
        forecast = forecastScore(chances.chances, questions, penalty, passHundredths);
    return {};
}

} // namespace trasvelo::study
