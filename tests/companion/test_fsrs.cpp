// The review scheduler against an independent implementation: fsrs/vectors.json holds the
// stability, difficulty and next interval that ts-fsrs gives after each answer of a table of
// answer histories (fsrs/make_vectors.mjs made it; the version is in the file).
#include "companion/fsrs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

using namespace trasvelo::temario;

// Each history in the vectors file becomes one data row, replayed from its first answer; the
// default parameters are compared separately, since a difference there would upset the histories
// too.
class TestFsrs : public QObject {
    Q_OBJECT
  private slots:
    void theParametersAreTheReferencesDefaults();
    void memoryStatesAgreeWithTheReference_data();
    void memoryStatesAgreeWithTheReference();

  private:
    QJsonObject vectors() const;
};

QJsonObject TestFsrs::vectors() const {
    QFile file(QStringLiteral(TRASVELO_FSRS_VECTORS));
    // Without the vectors nothing can be compared, so the whole program stops. Invalid JSON is not
    // caught here: it gives an empty object, which fails the callers' size checks.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", TRASVELO_FSRS_VECTORS);
    return QJsonDocument::fromJson(file.readAll()).object();
}

void TestFsrs::theParametersAreTheReferencesDefaults() {
    const QJsonArray w = vectors().value(QStringLiteral("parameters")).toArray();
    // Checked first, so that the loop cannot index past the end of DefaultParameters.
    QCOMPARE(w.size(), qsizetype(Fsrs::DefaultParameters.size()));
    for (qsizetype i = 0; i < w.size(); ++i)
        QCOMPARE(Fsrs::DefaultParameters[size_t(i)], w.at(i).toDouble());
}

void TestFsrs::memoryStatesAgreeWithTheReference_data() {
    QTest::addColumn<QJsonArray>("steps");
    const QJsonArray cases = vectors().value(QStringLiteral("cases")).toArray();
    // An empty or cut-down table fails here instead of passing with few histories.
    QVERIFY(cases.size() > 40);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QJsonArray steps = cases.at(i).toObject().value(QStringLiteral("steps")).toArray();
        QTest::newRow(qPrintable(QStringLiteral("history %1").arg(i + 1))) << steps;
    }
}

void TestFsrs::memoryStatesAgreeWithTheReference() {
    QFETCH(QJsonArray, steps);
    const Fsrs scheduler;
    // Empty before the first answer; after that each computed state feeds the next step, so an
    // error carries on through the history.
    std::optional<MemoryState> state;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QJsonObject step = steps.at(i).toObject();
        state = scheduler.next(state, step.value(QStringLiteral("days")).toDouble(),
                               step.value(QStringLiteral("right")).toBool());
        const double stability = step.value(QStringLiteral("stability")).toDouble();
        const double difficulty = step.value(QStringLiteral("difficulty")).toDouble();
        const QByteArray where = "answer " + QByteArray::number(i + 1);
        // An absolute tolerance: for an expected 2.5, a result of 2.5000005 passes and 2.500002
        // fails.
        QVERIFY2(std::abs(state->stability - stability) <= 1e-6,
                 where + ": stability " + QByteArray::number(state->stability, 'g', 12) +
                     ", expected " + QByteArray::number(stability, 'g', 12));
        QVERIFY2(std::abs(state->difficulty - difficulty) <= 1e-6,
                 where + ": difficulty " + QByteArray::number(state->difficulty, 'g', 12) +
                     ", expected " + QByteArray::number(difficulty, 'g', 12));
        // Worked out from the stability just computed, not the expected one, and compared exactly
        // as an integer.
        QCOMPARE(scheduler.nextInterval(state->stability),
                 step.value(QStringLiteral("interval")).toInt());
    }
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestFsrs)
#include "test_fsrs.moc"
