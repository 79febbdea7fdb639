#pragma once

#include "study/fsrs.h"

#include <QtGlobal>

#include <optional>

#include <vector>

namespace trasvelo::study {

// One answer to a question as the review schedule reads it: its study day (study/calendar:
// days since 1970-01-01, each beginning at 4:00 in the time zone the answer was given in) and
// whether it was right.
struct DayAnswer {
    qint64 day = 0;
    bool right = false;
};

// Where a question stands: its memory, the day of its last answer, the days until its next
// review and the day that falls on.
struct QuestionSchedule {
    MemoryState memory;
    qint64 lastDay = 0;
    int interval = 0;
    qint64 dueDay = 0;
};

// The most days a question waits while its last right answers may be luck: with three
// answers to choose from, one guess in three is right.
constexpr int GuessInterval = 2;

// The rule for guesses: until a question has been answered right on `rightDays` different days
// since its last wrong answer, its interval is at most `maximumInterval` days. The review's
// is GuessInterval and two days; others are for measuring it (study/queue_simulation).
struct GuessRule {
    int maximumInterval = GuessInterval;
    int rightDays = 2;
};

// A question's answers taken one by one, in the order given, as scheduleQuestion reads them:
// what a review over a whole journal keeps of each question instead of the list.
class QuestionHistory {
  public:
    void add(const Fsrs& fsrs, const DayAnswer& answer);
    bool empty() const { return !memory_; }
    // The schedule after the answers added so far (none: a default QuestionSchedule).
    QuestionSchedule schedule(const Fsrs& fsrs, const GuessRule& rule = {}) const;

  private:
    std::optional<MemoryState> memory_;
    qint64 lastDay_ = 0;
    // The distinct days with a right answer since the last wrong one.
    int rightDays_ = 0;
    qint64 lastRightDay_ = 0;
};

// The schedule of a question from its answers in the order given (at least one): each answer
// updates its memory by FSRS, a wrong answer as "Again" and a right one as "Good", the days
// between answers counted by study day (answers on the same day take FSRS's same-day
// formula). Until the question has been answered right on two different days since its last
// wrong answer, its interval is at most GuessInterval days, however far FSRS would put it: a
// single right answer, which a guess gives one time in three, never sends a question far out.
QuestionSchedule scheduleQuestion(const Fsrs& fsrs, const std::vector<DayAnswer>& answers);

} // namespace trasvelo::study
