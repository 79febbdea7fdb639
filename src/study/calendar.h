#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace trasvelo::study {

// The student's calendar: a day is a number, the days since 1970-01-01 (a Thursday), and the
// day of a moment is the calendar day where it happened, in the time zone it was recorded in.
// The review, the report and the scores of mock exams count days by it alone.

// The day of UTC time `utcMs` seen `offsetMinutes` east of UTC.
qint64 localDay(qint64 utcMs, int offsetMinutes);

// The earliest UTC time at which day `day` may begin in some time zone (they run from 12
// hours behind UTC to 14 ahead): a bound for reading the answers from that day on, each of
// which localDay then places.
qint64 earliestMomentOf(qint64 day);

// The Monday on or before a day: weeks start on Monday.
qint64 mondayOf(qint64 day);

// The date of a day, and the day of a date.
QDate dateOf(qint64 day);
qint64 dayOf(const QDate& date);

// A day written AAAA-MM-DD, as the command line takes it ("2026-12-17"); none for any other
// text or a date that does not exist ("2026-02-30").
std::optional<qint64> dayFrom(const QString& text);

} // namespace trasvelo::study
