#pragma once

#include "journal/question_identity.h"
#include "journal/written_topics.h"
#include "study/fsrs.h"
#include "study/review_schedule.h"
#include "topics/topic_file.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace trasvelo::study {

// An exam the review prepares for: its day and the questions of its syllabus.
struct ExamPreparation {
    qint64 day = 0;
    QSet<QuestionIdentity> questions;
};

// What `repaso` is asked for: the day to schedule for (days since 1970-01-01), the most
// questions due and the most new ones, and the exams to come.
struct ReviewRequest {
    qint64 today = 0;
    int maxDue = 20;
    int maxNew = 10;
    std::vector<ExamPreparation> exams;
};

// A question of today's review, with its record copied byte for byte from the topic where it
// is found now.
struct ReviewQuestion {
    QuestionIdentity question = 0;
    QByteArray record;
    QString sourceFile; // file name, without folder
    int sourceRecord = 0;
    bool isNew = false;
    qint64 overdueDays = 0;
};

struct ReviewPlan {
    std::vector<ReviewQuestion> questions; // the due ones in the queue's order, then the new
    int dueToday = 0;                      // questions due today or before, all of them
    int dueChosen = 0;                     // in the review
    int newChosen = 0;
    // Questions of an exam's syllabus not due yet, taken for the exam: all of them, and those
    // in the review (after the due ones, within the most due).
    int forExams = 0;
    int forExamsChosen = 0;
    // Due questions whose texts are in no topic of the folder: left out.
    int missing = 0;
    QStringList missingFrom; // the topic files they were answered in last
    // The hashes the journal keeps of each topic the companion wrote, by file name.
    QHash<QString, QStringList> ownHashes;
};

// Before an exam, a question of its syllabus may not wait past it: when its due day is the
// exam's or later (it would not come back before the exam) and its recall on the exam's day,
// FSRS's retrievability, would be below the review's target retention, it is taken today,
// those least likely to be recalled on the exam's day first. On the exam's day and after it,
// the review is as without the exam.
bool atRiskForExam(const Fsrs& fsrs, const QuestionSchedule& schedule, qint64 today, qint64 examDay,
                   double* recallOnExamDay = nullptr);

// A question of the journal with its schedule, and whether its first answer was right.
struct ScheduledQuestion {
    QuestionIdentity question = 0;
    QuestionSchedule schedule;
    bool firstRight = false;
};

// Schedules every question of the journal of `folder` by its answers up to and including
// `day` (each followed through its changes of identity, as the review does): into `out`, in
// the order of their identities. "" or why the journal cannot be read (none: no question).
QString readSchedules(const QString& folder, qint64 day, const Fsrs& fsrs,
                      std::vector<ScheduledQuestion>& out);

// Schedules every question of the journal of `folder` by `fsrs` (its answers up to and
// including the day asked for, each question followed through the changes of identity that
// editing recorded) and picks today's review: the questions due, in the queue's order (those
// where a review today saves the most recalls first: study/review_queue), at most maxDue of
// them whose texts are found in a topic of the folder or among `named` (only questions of
// `named` when topics are named); then at most maxNew questions of `named` never answered,
// in their order. Before the exams asked for, the questions of their syllabi at risk for them
// (atRiskForExam) come after the due ones, within maxDue. The companion's own topics, while
// they are its own, are no place to find texts: they are copies. "" or why the journal cannot
// be read.
QString planReview(const QString& folder, const QList<TopicFile>& named,
                   const ReviewRequest& request, const Fsrs& fsrs, ReviewPlan& plan);

// The topic "Repaso de hoy" of a plan: its records in order, and what the journal keeps of it
// (its questions and where each was copied from).
QByteArray reviewTopicBytes(const ReviewPlan& plan);
WrittenTopic reviewTopic(const ReviewPlan& plan);

} // namespace trasvelo::study
