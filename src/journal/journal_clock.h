#pragma once

#include <QtGlobal>

namespace trasvelo {

// The times the journal records: the moment of an answer in UTC with the local offset of
// that moment, and a steady clock for the time a question was on screen. A test gives
// times of its own.
class JournalClock {
  public:
    virtual ~JournalClock() = default;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual qint64 utcMs() = 0;
    // The local offset from UTC, in minutes east, at that moment.
    virtual int utcOffsetMinutes(qint64 utcMs) = 0;
    // Milliseconds of a clock that never goes back (not the time of day).
    virtual qint64 steadyMs() = 0;
};

// The system's clocks and time zone.
class SystemJournalClock : public JournalClock {
  public:
    qint64 utcMs() override;
    int utcOffsetMinutes(qint64 utcMs) override;
    qint64 steadyMs() override;
};

} // namespace trasvelo
