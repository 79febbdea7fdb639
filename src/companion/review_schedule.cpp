/*
 * Converts answer times to local day numbers and replays a question's answers, which must come
 * oldest first, through the scheduler to find the day it is due.
 */
#include "companion/review_schedule.h"

#include <algorithm>

namespace trasvelo::temario {

qint64 localDay(qint64 utcMs, int offsetMinutes) {
    const qint64 local = utcMs + qint64(offsetMinutes) * 60000;
    constexpr qint64 DayMs = 86400000;
    // Rounds down for times before 1970 as well: -1 ms belongs to day -1, where plain division
    // would give 0.
    return local >= 0 ? local / DayMs : -((-local + DayMs - 1) / DayMs);
}

QuestionSchedule scheduleQuestion(const Fsrs& fsrs, const std::vector<DayAnswer>& answers) {
    QuestionSchedule s;
    std::optional<MemoryState> memory;
    qint64 lastDay = 0;
    // The distinct days with a right answer since the last wrong one.
    int rightDays = 0;
    qint64 lastRightDay = 0;
    for (const DayAnswer& a : answers) {
        const bool first = !memory;
        // A day earlier than the last one, as after a clock or time zone change, counts as no time
        // elapsed.
        memory =
            fsrs.next(memory, first ? 0 : double(std::max<qint64>(a.day - lastDay, 0)), a.right);
        lastDay = first ? a.day : std::max(lastDay, a.day);
        if (!a.right) {
            rightDays = 0;
        } else if (rightDays == 0 || a.day != lastRightDay) {
            ++rightDays;
            lastRightDay = a.day;
        }
    }
    if (!memory)
        return s;
    s.memory = *memory;
    s.lastDay = lastDay;
    s.interval = fsrs.nextInterval(memory->stability);
    // Right answers on one day alone may be luck: two on day 100 still leave the interval capped
    // at GuessInterval, and another on day 103 lifts the cap.
    if (rightDays < 2)
        s.interval = std::min(s.interval, GuessInterval);
    s.dueDay = lastDay + s.interval;
    return s;
}

} // namespace trasvelo::temario
