/*
 * Turns moments, study days and dates into one another by whole-number arithmetic. A typed date
 * passes a form check and then a validity check before dayOf counts its days.
 */
#include "study/calendar.h"

#include <QRegularExpression>

namespace trasvelo::study {
namespace {

constexpr qint64 DayMs = 86400000;
constexpr qint64 DayStartMs = qint64(StudyDayStartHour) * 3600000;
// How far ahead of UTC a time zone may be.
constexpr qint64 MostAheadMs = 14 * 3600000;

// Rounds down, where plain division rounds toward zero, so that moments before 1970 fall on the
// right day: floorDiv(-1, DayMs) is -1, not 0. Needs b above 0.
qint64 floorDiv(qint64 a, qint64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

qint64 studyDay(qint64 utcMs, int offsetMinutes) {
    // 00:02 on day 1 at offset 0 is 72,120,000 ms after the subtraction, so day 0.
    return floorDiv(utcMs + qint64(offsetMinutes) * 60000 - DayStartMs, DayMs);
}

qint64 earliestMomentOf(qint64 day) {
    return day * DayMs + DayStartMs - MostAheadMs;
}

qint64 mondayOf(qint64 day) {
    // 1970-01-01 was a Thursday: Monday is 3 days before it.
    return day - (((day + 3) % 7) + 7) % 7;
}

QDate dateOf(qint64 day) {
    return QDate(1970, 1, 1).addDays(day);
}

qint64 dayOf(const QDate& date) {
    return QDate(1970, 1, 1).daysTo(date);
}

std::optional<qint64> dayFrom(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return dayOf(date);
}

} // namespace trasvelo::study
