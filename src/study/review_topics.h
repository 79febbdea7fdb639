#pragma once

#include "study/exam_paper.h"
#include "study/exam_sitting.h"

#include <QString>

#include <vector>

namespace trasvelo::study {

// What the study window shows of today's review, and the review topics it writes: today's
// review as trasvelo-temario repaso writes it, and the questions failed or left blank in a mock
// exam. Both are the companion's own kind of topic (study/own_topics.h): replaced only while
// they hold what was written, never while Trasvelo has a session open on them.

// The questions due today found in one topic of the folder.
struct DueInTopic {
    QString topic; // its file name
    int questions = 0;
};

struct TodayOutlook {
    int due = 0;                     // due today or before, and found in a topic
    int missing = 0;                 // due, but in no topic of the folder any more
    std::vector<DueInTopic> byTopic; // the topics with questions due, most first
};

// The questions today's review would take on `today` (days since 1970-01-01) by the journal of
// `folder` (ending in the separator): those due, and before an exam those of its syllabus at
// risk for it, each in the topic where the review would take it from. "" or why the journal
// cannot be read.
QString todayOutlook(const QString& folder, qint64 today, TodayOutlook& out);

// What writing a review topic did.
struct ReviewWriting {
    QString written; // the topic file written; "" when none was
    QString said;    // what happened, in Spanish, a sentence or two
};

// Today's review of `folder` for `today` as repaso writes it without options (by the student's
// fitted parameters and for the exams recorded, the 20 questions a review today helps most):
// "Repaso de hoy.pre", or, with nothing due, nothing written and the earlier review taken away
// while it is still the one written.
ReviewWriting writeTodaysReview(const QString& folder, qint64 today);

// The questions of a corrected sitting that were failed or left blank, in the exam's order, as
// "Falladas del simulacro.pre": each record copied byte for byte from its topic when the
// question is still there, else made from the paper's texts.
ReviewWriting writeFailedQuestions(const QString& folder, const ExamPaper& paper,
                                   const ExamCorrection& correction);

} // namespace trasvelo::study
