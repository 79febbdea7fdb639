#pragma once

#include "journal/question_identity.h"
#include "journal/written_topics.h"
#include "study/fsrs.h"
#include "topics/topic_file.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace trasvelo::study {

// What `repaso` is asked for: the day to schedule for (days since 1970-01-01), the most
// questions due and the most new ones.
struct ReviewRequest {
    qint64 today = 0;
    int maxDue = 20;
    int maxNew = 10;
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
    std::vector<ReviewQuestion> questions; // the due ones, most overdue first, then the new
    int dueToday = 0;                      // questions due today or before, all of them
    int dueChosen = 0;                     // in the review
    int newChosen = 0;
    // Due questions whose texts are in no topic of the folder: left out.
    int missing = 0;
    QStringList missingFrom; // the topic files they were answered in last
    // The hashes the journal keeps of each topic the companion wrote, by file name.
    QHash<QString, QStringList> ownHashes;
};

// Schedules every question of the journal of `folder` (its answers up to and including the
// day asked for, each question followed through the changes of identity that editing
// recorded) and picks today's review: the questions due, most overdue first (then the one
// least likely to be recalled), at most maxDue of them whose texts are found in a topic of
// the folder or among `named` (only questions of `named` when topics are named); then at
// most maxNew questions of `named` never answered, in their order. The companion's own topics,
// while they are its own, are no place to find texts: they are copies. "" or why the journal cannot
// be read.
QString planReview(const QString& folder, const QList<TopicFile>& named,
                   const ReviewRequest& request, const Fsrs& fsrs, ReviewPlan& plan);

// The topic "Repaso de hoy" of a plan: its records in order, and what the journal keeps of it
// (its questions and where each was copied from).
QByteArray reviewTopicBytes(const ReviewPlan& plan);
WrittenTopic reviewTopic(const ReviewPlan& plan);

} // namespace trasvelo::study
