#pragma once

#include "explanations/explanation_store.h"
#include "journal/journal_reader.h"
#include "journal/question_identity.h"
#include "study/exam_score.h"
#include "study/exam_scores.h"
#include "study/student_parameters.h"
#include "topics/topic_file.h"

#include <QList>
#include <QString>

#include <iterator>
#include <map>
#include <optional>
#include <vector>

namespace trasvelo::study {

// The figures of the study report (trasvelo-temario estadisticas), from the study journal and
// the topics as they are now. An answer counts for a topic when its question, followed
// through the changes of identity that editing recorded, is a question of the topic now:
// a topic renamed or a question copied keeps its history. Days are the student's study
// days (study/calendar: from 4:00 to 4:00), in the time zone each answer was given in;
// weeks start on Monday.

// Right answers out of answers.
struct Share {
    int right = 0;
    int answers = 0;
    void add(bool isRight) {
        ++answers;
        right += isRight ? 1 : 0;
    }
};

struct TopicFigures {
    QString name; // its file name
    int questions = 0;
    int answeredEver = 0;  // of its questions, those with at least one answer
    int newQuestions = 0;  // never answered
    int rightLastTime = 0; // answered, and right the last time
    int wrongLastTime = 0; // answered, and wrong the last time
    Share overall;
    Share last7Days;            // today and the 6 days before
    Share last30Days;           // today and the 29 days before
    qint64 medianAnswerMs = -1; // -1: no answers
    std::optional<qint64> lastDay;
    std::vector<Share> weeks; // the chart's weeks, oldest first
};

// A question of the report's most failed.
struct FailedQuestion {
    QString topic;
    int record = 0;
    QString text; // its question text, without the fill
    int failed = 0;
    int answered = 0;
    QString explanation; // the teacher's; "" when it has none
};

// The expected score in a mock exam of the exam the report looks to, at a day's end.
struct ForecastPoint {
    qint64 day = 0;
    double expected = 0; // points of 10
    int lowHundredths = 0;
    int highHundredths = 0;
};

// The edges of the report's classes of stability, in days: below 1, 1 to 7, 7 to 30, 30 to
// 90, 90 to 365, a year or more.
inline constexpr int StabilityEdges[] = {1, 7, 30, 90, 365};
constexpr int StabilityClasses = int(std::size(StabilityEdges)) + 1;
// The days of the chart of questions due: today (with those overdue) and the 29 after it.
constexpr int DueDays = 30;

struct StudyFigures {
    qint64 today = 0;               // the report's day
    std::optional<qint64> sinceDay; // --desde
    int answers = 0;
    int right = 0;
    int answersElsewhere = 0; // to questions that are in no topic of the report now
    int daysStudied = 0;
    int streak = 0; // days in a row up to today (or up to yesterday, not yet today)
    int longestStreak = 0;
    QList<TopicFigures> topics;
    QList<FailedQuestion> mostFailed;
    std::map<qint64, int> answersPerDay; // the days with answers
    qint64 firstChartDay = 0;            // the Monday the charts start on
    int chartWeeks = 0;                  // weeks of the charts, up to today's
    std::vector<JournalGap> gaps;
    std::vector<ExamScores> exams; // the mock exams, for the page's chart of their scores
    // The FSRS parameters the schedule uses, and the fit they come from with its evaluation.
    StudentParameters parameters;

    // By the scheduler (those parameters), of the report's questions (answered ones):
    // true retention by the charts' weeks: of the first answers of a day in a session (not a
    // repetition) to a question due that day, those right;
    std::vector<Share> trueRetention;
    // the questions due each day, today (with the overdue ones) and the 29 after it;
    std::vector<int> duePerDay;
    // the questions by their stability (StabilityEdges) and by their recall today (tenths);
    std::vector<int> stabilityClasses;
    std::vector<int> recallTenths;
    int scheduled = 0;    // the questions answered of the report's
    double knowledge = 0; // the sum of their recall today, FSRS's retrievability
    // The expected score over time of a mock exam of the exam asked for, at the end of each
    // chart week since the first answer (today for the current one); none without an exam.
    QString forecastExam;      // its title
    int forecastQuestions = 0; // asked in it
    int passHundredths = -1;
    std::vector<ForecastPoint> forecast;
};

// How many of the most failed questions the report lists.
constexpr int MostFailedListed = 20;
// The weeks of the charts: the last year, up to and with the current week.
constexpr int ChartWeeks = 53;

// The exam whose expected score the report follows: its title, its syllabus (the identities
// of each topic's questions), the mock exam's size, penalty and pass mark.
struct ForecastRequest {
    QString title;
    std::vector<std::vector<QuestionIdentity>> syllabus;
    int questions = 100;
    Penalty penalty;
    int passHundredths = -1;
};

struct FiguresRequest {
    QList<TopicFile> topics;  // the report's, by their file names
    bool topicsNamed = false; // only answers to their questions count
    qint64 nowUtcMs = 0;
    int nowOffsetMinutes = 0;
    std::optional<qint64> sinceDay;
    // The teacher's explanations, shown with the most failed questions; nullptr for none.
    const explanations::Explanations* explanations = nullptr;
    std::optional<ForecastRequest> forecast;
};

// Reads the journal (already open; nullptr when there is none yet) and makes the figures.
// SQLITE_DONE, or SQLite's code of a failure to read.
int studyFigures(JournalReader* journal, const FiguresRequest& request, StudyFigures& out);

// The median of the times (for an even count, the mean of the two middle ones, rounded
// down); -1 for none.
qint64 medianOf(std::vector<qint64>& times);

} // namespace trasvelo::study
