/*
 * Reads the system's real-time and monotonic clocks, cutting nanoseconds down to whole
 * milliseconds, and takes the offset from the local time zone.
 */
#include "journal/journal_clock.h"

#include <ctime>

namespace trasvelo {

qint64 SystemJournalClock::utcMs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int SystemJournalClock::utcOffsetMinutes(qint64 utcMs) {
    const time_t seconds = time_t(utcMs / 1000);
    tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    // Seconds east become minutes: 7200 gives 120.
    return int(local.tm_gmtoff / 60);
}

qint64 SystemJournalClock::steadyMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace trasvelo
