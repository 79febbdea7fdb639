/*
 * Turns the study journal into today's review, either as counts to show or as a topic file, and a
 * corrected exam into a topic of the questions not answered right. Both views of the review go
 * through planTodaysReview, so they choose by the same parameters and exams and differ in the
 * limits they ask for. The writing functions hand a topic's description and its bytes together to
 * writeOwnTopic, and a refusal comes back to the caller as part of the sentence in `said`.
 */
#include "study/review_topics.h"

#include "journal/journal_file.h"
#include "journal/journal_reader.h"
#include "journal/written_topics.h"
#include "study/own_topics.h"
#include "study/review_plan.h"
#include "study/student_parameters.h"
#include "study/syllabus_forecast.h"
#include "topics/topic_file.h"

#include <QHash>

#include <algorithm>

namespace trasvelo::study {

namespace {

QString questionsWord(int n) {
    return n == 1 ? QStringLiteral("1 pregunta") : QStringLiteral("%1 preguntas").arg(n);
}

// The name of a topic without its ".pre", as the program's chooser shows it.
QString shownName(const QString& fileName) {
    // The suffix is matched in either case and is four characters long, so "Tema 1.PRE" is shown
    // as "Tema 1"; other names pass through whole.
    return fileName.endsWith(QLatin1String(".pre"), Qt::CaseInsensitive) ? fileName.chopped(4)
                                                                         : fileName;
}

// Today's review planned as trasvelo-temario repaso plans it: by the parameters the schedule
// uses now (the journal's latest fit; repaso itself fits again once the journal has grown,
// which takes seconds and is left to it), and, until each exam's day, for the exams recorded
// (an exam whose syllabus cannot be read is left out, as repaso leaves it out).
QString planTodaysReview(const QString& folder, ReviewRequest request, ReviewPlan& plan) {
    // These defaults, and an empty list of exams, are what the plan uses when the journal does not
    // open.
    StudentParameters parameters;
    std::vector<ExamDate> exams;
    if (JournalReader reader;
        reader.open(folder + JournalFileName).state == JournalOpening::Ready) {
        // A journal that cannot be read is said by the plan's own reading of it.
        studentParameters(&reader, parameters);
        reader.examDates(exams);
    }
    for (const ExamDate& exam : exams) {
        QList<TopicFile> syllabus;
        // An exam on day 100 is prepared for up to day 99; from day 100 on it adds nothing to the
        // request. The day is compared first, so the syllabus of a past exam is not read.
        if (exam.day <= request.today || !readExamSyllabus(exam, folder, syllabus))
            continue;
        ExamPreparation preparation{exam.day, {}};
        for (const std::vector<QuestionIdentity>& topic : topicIdentities(syllabus))
            for (const QuestionIdentity q : topic)
                preparation.questions.insert(q);
        request.exams.push_back(preparation);
    }
    // No topic is named, so due questions may come from the whole folder, and no new ones are
    // taken whatever maxNew says, since those come from named topics.
    return planReview(folder, {}, request, Fsrs(parameters.parameters), plan);
}

} // namespace

QString todayOutlook(const QString& folder, qint64 today, TodayOutlook& out) {
    out = TodayOutlook();
    ReviewRequest request;
    request.today = today;
    // Replaces the default of 20, at which the review that gets written is cut, so that the
    // outlook can count the questions beyond it.
    request.maxDue = MaxQuestionsInFile;
    request.maxNew = 0;
    ReviewPlan plan;
    if (const QString error = planTodaysReview(folder, request, plan); !error.isEmpty())
        return error;
    QHash<QString, int> counts;
    for (const ReviewQuestion& q : plan.questions)
        ++counts[q.sourceFile];
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out.byTopic.push_back({it.key(), it.value()});
    // The hash yields its entries in no fixed order; ordering by count and then by name gives the
    // same list for the same counts.
    std::sort(out.byTopic.begin(), out.byTopic.end(), [](const DueInTopic& a, const DueInTopic& b) {
        return a.questions != b.questions ? a.questions > b.questions : a.topic < b.topic;
    });
    out.due = int(plan.questions.size());
    out.missing = plan.missing;
    return {};
}

ReviewWriting writeTodaysReview(const QString& folder, qint64 today) {
    ReviewWriting w;
    ReviewRequest request;
    request.today = today;
    ReviewPlan plan;
    if (const QString error = planTodaysReview(folder, request, plan); !error.isEmpty()) {
        w.said = QStringLiteral("No se puede leer el historial de estudio: %1.").arg(error);
        return w;
    }
    if (plan.questions.empty()) {
        w.said = QStringLiteral("Nada que repasar hoy: no toca ninguna pregunta.");
        QString leftAlone;
        // The stored hashes are keyed by lowercase file name, so the name is lowered for the
        // lookup. An older review is removed only through this call, which either names what it
        // removed or says why it stayed.
        const QString removed = removeOwnTopic(
            folder, ReviewTopicFile, plan.ownHashes.value(ReviewTopicFile.toLower()), &leftAlone);
        if (!removed.isEmpty())
            w.said += QStringLiteral(" Se quita %1, el repaso anterior.").arg(removed);
        else if (!leftAlone.isEmpty())
            w.said += QStringLiteral(" %1.").arg(leftAlone);
        return w;
    }
    WrittenTopic topic = reviewTopic(plan);
    QString written;
    if (const QString refusal =
            writeOwnTopic(folder, topic, reviewTopicBytes(plan), &written, EitherWriter);
        !refusal.isEmpty()) {
        w.said = QStringLiteral("No se ha escrito el repaso: %1.").arg(refusal);
        return w;
    }
    w.written = written;
    w.said = QStringLiteral("El repaso de hoy, «%1», tiene %2 para repasar.")
                 .arg(shownName(written), questionsWord(plan.dueChosen));
    // Missing questions do not count as held back by the limit: with 23 due, 20 chosen and 3
    // missing nothing is added, while with 50 due the sentence appears.
    if (plan.dueToday > plan.dueChosen + plan.missing)
        w.said += QStringLiteral(" Hoy tocan %1; van las %2 más atrasadas.")
                      .arg(plan.dueToday)
                      .arg(plan.dueChosen);
    return w;
}

ReviewWriting writeFailedQuestions(const QString& folder, const ExamPaper& paper,
                                   const ExamCorrection& correction) {
    ReviewWriting w;
    WrittenTopic topic;
    topic.kind = WrittenTopicKind::Review;
    topic.fileName = FailedTopicFile;
    QByteArray bytes;
    RecordReader records;
    // Pairs each question with its correction by position; the shorter list sets the end, so
    // neither is read past its last element.
    const size_t n = std::min(paper.questions.size(), correction.all.size());
    for (size_t i = 0; i < n; ++i) {
        // A blank is not right either, so it passes this test along with the wrong answers.
        if (correction.all[i].isRight())
            continue;
        const ExamQuestion& q = paper.questions[i];
        const QString source = q.topic >= 0 && size_t(q.topic) < paper.topics.size()
                                   ? paper.topics[size_t(q.topic)]
                                   : QString();
        QByteArray record;
        // A record number only says where the question was. The identity must match too, or an
        // edited or reordered topic would put another question in its place.
        if (source.isEmpty() || !records.read(folder + source, q.record, record) ||
            questionIdentity(record) != q.identity) {
            // The topic changed since: the question as the exam showed it.
            TopicRecord made;
            made.store(0, q.text);
            for (int f = 0; f < 3; ++f)
                made.store(f + 1, q.fields[size_t(f)]);
            record = made.bytes().toByteArray();
        }
        bytes += record;
        // Numbers run from 1 in the order the bytes are appended. The identity is computed from
        // the record just added, so the description agrees with the bytes even when the record was
        // rebuilt from the paper.
        topic.questions.push_back(
            {int(topic.questions.size()) + 1, questionIdentity(record), source, q.record});
    }
    if (topic.questions.empty()) {
        w.said = QStringLiteral("No hay preguntas falladas ni en blanco que repasar.");
        return w;
    }
    QString written;
    if (const QString refusal = writeOwnTopic(folder, topic, bytes, &written, EitherWriter);
        !refusal.isEmpty()) {
        w.said = QStringLiteral("No se han escrito las falladas: %1.").arg(refusal);
        return w;
    }
    w.written = written;
    const int count = int(topic.questions.size());
    w.said =
        count == 1
            ? QStringLiteral("«%1» tiene la pregunta fallada o en blanco.").arg(shownName(written))
            : QStringLiteral("«%1» tiene las %2 preguntas falladas o en blanco.")
                  .arg(shownName(written))
                  .arg(count);
    return w;
}

} // namespace trasvelo::study
