// The review scheduler against an independent implementation: fsrs/vectors.json holds the
// stability, difficulty and next interval that ts-fsrs gives after each answer of a table of
// answer histories (fsrs/make_vectors.mjs made it; the version is in the file).
#include "study/calendar.h"
#include "study/fsrs.h"
#include "study/review_schedule.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include <cmath>

using namespace trasvelo::study;

// An answer history as (day, right) pairs.
using History = QList<QPair<int, bool>>;

class TestFsrs : public QObject {
    Q_OBJECT
  private slots:
    void theParametersAreTheReferencesDefaults();
    void memoryStatesAgreeWithTheReference_data();
    void memoryStatesAgreeWithTheReference();
    void aGuessNeverSendsAQuestionFarOut_data();
    void aGuessNeverSendsAQuestionFarOut();
    void daysAreTheStudentsOwn();
    void aStudyDayEndsAtFour_data();
    void aStudyDayEndsAtFour();

  private:
    QJsonObject vectors() const;
};

QJsonObject TestFsrs::vectors() const {
    QFile file(QStringLiteral(TRASVELO_FSRS_VECTORS));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", TRASVELO_FSRS_VECTORS);
    return QJsonDocument::fromJson(file.readAll()).object();
}

void TestFsrs::theParametersAreTheReferencesDefaults() {
    const QJsonArray w = vectors().value(QStringLiteral("parameters")).toArray();
    QCOMPARE(w.size(), qsizetype(Fsrs::DefaultParameters.size()));
    for (qsizetype i = 0; i < w.size(); ++i)
        QCOMPARE(Fsrs::DefaultParameters[size_t(i)], w.at(i).toDouble());
}

void TestFsrs::memoryStatesAgreeWithTheReference_data() {
    QTest::addColumn<QJsonArray>("steps");
    const QJsonArray cases = vectors().value(QStringLiteral("cases")).toArray();
    QVERIFY(cases.size() > 40);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QJsonArray steps = cases.at(i).toObject().value(QStringLiteral("steps")).toArray();
        QTest::newRow(qPrintable(QStringLiteral("history %1").arg(i + 1))) << steps;
    }
}

void TestFsrs::memoryStatesAgreeWithTheReference() {
    QFETCH(QJsonArray, steps);
    const Fsrs scheduler;
    std::optional<MemoryState> state;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QJsonObject step = steps.at(i).toObject();
        state = scheduler.next(state, step.value(QStringLiteral("days")).toDouble(),
                               step.value(QStringLiteral("right")).toBool());
        const double stability = step.value(QStringLiteral("stability")).toDouble();
        const double difficulty = step.value(QStringLiteral("difficulty")).toDouble();
        const QByteArray where = "answer " + QByteArray::number(i + 1);
        QVERIFY2(std::abs(state->stability - stability) <= 1e-6,
                 where + ": stability " + QByteArray::number(state->stability, 'g', 12) +
                     ", expected " + QByteArray::number(stability, 'g', 12));
        QVERIFY2(std::abs(state->difficulty - difficulty) <= 1e-6,
                 where + ": difficulty " + QByteArray::number(state->difficulty, 'g', 12) +
                     ", expected " + QByteArray::number(difficulty, 'g', 12));
        QCOMPARE(scheduler.nextInterval(state->stability),
                 step.value(QStringLiteral("interval")).toInt());
    }
}

// Histories as (day, right) pairs; `fsrsInterval` is what FSRS alone gives after the last
// answer, `interval` what the schedule gives.
void TestFsrs::aGuessNeverSendsAQuestionFarOut_data() {
    QTest::addColumn<History>("history");
    QTest::addColumn<int>("fsrsInterval");
    QTest::addColumn<int>("interval");
    using H = History;
    QTest::newRow("right once") << H{{0, true}} << 2 << 2;
    QTest::newRow("wrong, then right once long after: luck until seen again")
        << H{{0, false}, {40, true}} << 5 << 2;
    QTest::newRow("right twice on one day is still one day")
        << H{{0, false}, {30, true}, {30, true}} << 5 << 2;
    QTest::newRow("right on two days is knowledge") << H{{0, true}, {2, true}} << 11 << 11;
    QTest::newRow("a wrong answer starts the count again")
        << H{{0, true}, {2, true}, {12, false}, {60, true}} << 15 << 2;
    QTest::newRow("and two right days after it end the wait")
        << H{{0, true}, {2, true}, {12, false}, {13, true}, {16, true}} << 8 << 8;
}

void TestFsrs::aGuessNeverSendsAQuestionFarOut() {
    QFETCH(History, history);
    QFETCH(int, fsrsInterval);
    QFETCH(int, interval);
    const Fsrs fsrs;
    std::vector<DayAnswer> answers;
    std::optional<MemoryState> memory;
    int previous = history.first().first;
    for (const auto& [day, right] : history) {
        answers.push_back({qint64(day), right});
        memory = fsrs.next(memory, day - previous, right);
        previous = day;
    }
    QCOMPARE(fsrs.nextInterval(memory->stability), fsrsInterval);
    const QuestionSchedule s = scheduleQuestion(fsrs, answers);
    QCOMPARE(s.interval, interval);
    QCOMPARE(s.lastDay, qint64(history.last().first));
    QCOMPARE(s.dueDay, s.lastDay + interval);
    QCOMPARE(s.memory.stability, memory->stability);
}

// A day is the student's study day where the answer was given, from 4:00 to 4:00: 23:30 in
// Madrid in winter is still that day, though it is 22:30 in UTC, and so is 3:59 the next
// morning; 4:00 begins the next.
void TestFsrs::daysAreTheStudentsOwn() {
    const qint64 midnight =
        QDateTime(QDate(2026, 12, 17), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    const qint64 day = midnight / 86400000;
    constexpr qint64 Hour = 3600000;
    QCOMPARE(studyDay(midnight + 10 * Hour, 60), day);
    QCOMPARE(studyDay(midnight + 22 * Hour + 30 * 60000, 60), day); // 23:30
    QCOMPARE(studyDay(midnight + 23 * Hour + 30 * 60000, 60), day); // 0:30 the next morning
    QCOMPARE(studyDay(midnight + 26 * Hour + 59 * 60000, 60), day); // 3:59
    QCOMPARE(studyDay(midnight + 27 * Hour, 60), day + 1);          // 4:00
    QCOMPARE(studyDay(midnight + 4 * Hour, 0), day);
    QCOMPARE(studyDay(midnight + 4 * Hour - 1, 0), day - 1);
    QCOMPARE(studyDay(midnight + 8 * Hour + 30 * 60000, -300), day - 1); // 3:30 in New York
    QCOMPARE(studyDay(4 * Hour, 0), 0);
    QCOMPARE(studyDay(4 * Hour - 1, 0), -1);
    // The first answer a report from day `day` on may hold, in the time zone furthest ahead.
    QCOMPARE(studyDay(earliestMomentOf(day), 14 * 60), day);
    QCOMPARE(studyDay(earliestMomentOf(day) - 1, 14 * 60), day - 1);
    QCOMPARE(dayFrom(QStringLiteral("2026-12-17")), std::optional<qint64>(day));
}

// Two right answers to a new question at local times of the student (minutes east of UTC),
// scheduled as the review schedules them: the stability after the second and the interval.
// FSRS's first stability of a right answer is 2.3065 days; a second right answer the same day
// leaves it so, and the rule for guesses holds the interval at 2 days, one right day being no
// proof; a day later it is 7.3153 and, on two right days, 7 days out.
void TestFsrs::aStudyDayEndsAtFour_data() {
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("second");
    QTest::addColumn<double>("stability");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("dueAfterFirstDay");
    const auto at = [](int day, int hour, int minute, int offsetMinutes) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, minute), QTimeZone(offsetMinutes * 60));
    };
    QTest::newRow("23:58 and 00:02: one evening")
        << at(14, 23, 58, 60) << at(15, 0, 2, 60) << 2.3065 << 2 << 2;
    QTest::newRow("00:02 and 03:59: one night")
        << at(15, 0, 2, 60) << at(15, 3, 59, 60) << 2.3065 << 2 << 2;
    QTest::newRow("03:59 and 04:00: two days")
        << at(15, 3, 59, 60) << at(15, 4, 0, 60) << 7.3153 << 7 << 8;
    QTest::newRow("22:00 and 22:00 the next day: two days")
        << at(14, 22, 0, 60) << at(15, 22, 0, 60) << 7.3153 << 7 << 8;
    // 4:30 in Madrid (day 15), then 23:00 in New York (day 14) half an hour later: a day
    // backwards counts no day between them, as today's code counts it; the due day is from
    // the later day, and the two days are two right days.
    QTest::newRow("a day backwards across time zones")
        << at(15, 4, 30, 60) << at(14, 23, 0, -300) << 2.3065 << 2 << 2;
}

void TestFsrs::aStudyDayEndsAtFour() {
    QFETCH(QDateTime, first);
    QFETCH(QDateTime, second);
    QFETCH(double, stability);
    QFETCH(int, interval);
    QFETCH(int, dueAfterFirstDay);
    const auto dayOfMoment = [](const QDateTime& t) {
        return studyDay(t.toMSecsSinceEpoch(), t.offsetFromUtc() / 60);
    };
    const qint64 firstDay = dayOfMoment(first);
    const QuestionSchedule s =
        scheduleQuestion(Fsrs(), {{firstDay, true}, {dayOfMoment(second), true}});
    QVERIFY2(std::abs(s.memory.stability - stability) < 1e-4,
             qPrintable(QString::number(s.memory.stability, 'f', 4)));
    QCOMPARE(s.interval, interval);
    QCOMPARE(s.dueDay - firstDay, qint64(dueAfterFirstDay));
}

QTEST_GUILESS_MAIN(TestFsrs)
#include "test_fsrs.moc"
