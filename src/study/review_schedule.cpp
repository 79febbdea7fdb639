/*
 * Folds a question's answers, one at a time, into a memory state, a last day and a count of right
 * days, and works out the next due day from them.
 */
#include "study/review_schedule.h"

#include "study/calendar.h"

#include <algorithm>

namespace trasvelo::study {

void QuestionHistory::add(const Fsrs& fsrs, const DayAnswer& a) {
    const bool first = !memory_;
    memory_ = fsrs.next(memory_, first ? 0 : double(studyDayGap(lastDay_, a.day)), a.right);
    lastDay_ = first ? a.day : std::max(lastDay_, a.day);
    if (!a.right) {
        rightDays_ = 0;
    } else if (rightDays_ == 0 || a.day != lastRightDay_) {
        ++rightDays_;
        lastRightDay_ = a.day;
    }
}

QuestionSchedule QuestionHistory::schedule(const Fsrs& fsrs, const GuessRule& rule) const {
    QuestionSchedule s;
    if (!memory_)
        return s;
    s.memory = *memory_;
    s.lastDay = lastDay_;
    s.interval = fsrs.nextInterval(memory_->stability);
    // Right on day 10 alone, with FSRS giving 5 days, the default rule cuts the interval to 2 and
    // the question is due on day 12.
    if (rightDays_ < rule.rightDays)
        s.interval = std::min(s.interval, rule.maximumInterval);
    s.dueDay = lastDay_ + s.interval;
    return s;
}

QuestionSchedule scheduleQuestion(const Fsrs& fsrs, const std::vector<DayAnswer>& answers) {
    QuestionHistory history;
    for (const DayAnswer& a : answers)
        history.add(fsrs, a);
    return history.schedule(fsrs);
}

} // namespace trasvelo::study
