#pragma once

#include "study/exam_score.h"
#include "study/fsrs.h"
#include "study/review_plan.h"
#include "study/review_schedule.h"
#include "topics/topic_file.h"

#include <QList>

#include <QtGlobal>

#include <vector>

namespace trasvelo::study {

// The score to expect in a mock exam: from each question's chance of a right answer on the
// day of the exam, the draw of its questions among the syllabus, and the public-exam rule.

// The model's chance that an answer is right: recalled (FSRS's retrievability R), or a
// blind guess among the three answers, p = g + (1 - g) R with g = 1/3.
double answerChance(double recall);

// A question's chance of a right answer on `day`, from its schedule (its last answer on or
// before that day).
double chanceOnDay(const Fsrs& fsrs, const QuestionSchedule& schedule, qint64 day);

// The identities of the questions of each topic, in their order, worked out on a few threads:
// a syllabus of 100,000 questions is 120 MB to hash.
std::vector<std::vector<QuestionIdentity>> topicIdentities(const QList<TopicFile>& topics);

// The chances of the questions of a syllabus on `day`, topic by topic (their identities, as
// topicIdentities gives them), each question once (in the first topic that holds it, as a
// mock exam draws them), from the journal's schedules (in the order of identity,
// readSchedules); a question never answered at the student's own rate of right first answers
// (a guess's chance before any answer).
struct SyllabusChances {
    std::vector<std::vector<double>> chances;
    int answered = 0;
    int neverAnswered = 0;
    double firstRate = 0;
};
SyllabusChances syllabusChances(const std::vector<std::vector<QuestionIdentity>>& syllabus,
                                const std::vector<ScheduledQuestion>& schedules, const Fsrs& fsrs,
                                qint64 day);

// What a mock exam of the syllabus would score: the expected score and the interval that
// holds nine times in ten, and the chance of reaching the pass mark.
struct ScoreForecast {
    int questions = 0;     // asked: N, or the whole syllabus when it has fewer
    double expected = 0;   // points of 10
    int lowHundredths = 0; // the interval, as examScoreHundredths gives a score
    int highHundredths = 0;
    double passChance = -1; // of a score at or above the pass mark; -1 for no pass mark
};

// The chance of holding the interval: nine times in ten, the score falls within it.
constexpr double ForecastCoverage = 0.9;

// The number right in a mock exam of `n` questions drawn as below: its mean and variance.
struct RightCountMoments {
    int questions = 0;
    double mean = 0;
    double variance = 0;
};
RightCountMoments rightCountMoments(const std::vector<std::vector<double>>& chances, int n);

// The forecast of a mock exam of `n` questions drawn from a syllabus as simulacro draws them
// (each topic its share by shareOut, its questions without repetition), every question
// answered, each right with its chance: `chances` holds, topic by topic, the chance of each
// question of the syllabus (a question in two topics counted once, in the first). The number
// right is taken as normal on the whole numbers 0 to N, with its exact mean and variance
// (the variance of each topic's draw without repetition among its questions), and each number
// right scored by the public-exam rule (examScoreHundredths: the penalty per wrong answer, out
// of 10, rounded to hundredths, never below 0).
ScoreForecast forecastScore(const std::vector<std::vector<double>>& chances, int n, Penalty penalty,
                            int passHundredths = -1);

} // namespace trasvelo::study
