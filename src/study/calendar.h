#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace trasvelo::study {

// The student's calendar: a day is a number, the days since 1970-01-01 (a Thursday), and the
// day of a moment is its study day, in the time zone it was recorded in. A study day begins
// at 4:00 local time and ends at 4:00 the next morning, not at midnight: answers at 23:58 and
// at 00:02 are one evening's study, of one day (Anki's rollover). The review (FSRS's days
// between answers, the rule for guesses, --fecha), the report (its days, streaks, weeks and
// --desde) and the scores of mock exams count days by it alone.

// The hour a study day begins at, local time.
constexpr int StudyDayStartHour = 4;

// The study day of UTC time `utcMs` seen `offsetMinutes` east of UTC. Each answer's day is
// counted in its own time zone: a student who flies west may answer on a day before the day
// of an answer already given (00:30 in Madrid, then 21:00 the day before in New York), and
// the schedule then counts no day between them (studyDayGap).
qint64 studyDay(qint64 utcMs, int offsetMinutes);

// The days from study day `from` to study day `to`, never fewer than 0.
inline qint64 studyDayGap(qint64 from, qint64 to) {
    return to > from ? to - from : 0;
}

// The earliest UTC time at which study day `day` may begin in some time zone (they run from
// 12 hours behind UTC to 14 ahead): a bound for reading the answers from that day on, each
// of which studyDay then places.
qint64 earliestMomentOf(qint64 day);

// The Monday on or before a day: weeks start on Monday.
qint64 mondayOf(qint64 day);

// The date of a day (the date on which it begins), and the day of a date.
QDate dateOf(qint64 day);
qint64 dayOf(const QDate& date);

// A day written AAAA-MM-DD, as the command line takes it ("2026-12-17"): the study day that
// begins on that date at 4:00. None for any other text or a date that does not exist
// ("2026-02-30").
std::optional<qint64> dayFrom(const QString& text);

} // namespace trasvelo::study
