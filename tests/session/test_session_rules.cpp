// The arithmetic of sessions, answers and the chart, as pure functions.
#include "platform/real_services.h"
#include "session/answers.h"
#include "session/chart.h"
#include "topics/regpre.h"
#include "window/session_state.h"

#include <QTest>

#include <cmath>
#include <limits>

// Fixes the expected results of the session rules: the place of the right answer, the three answer
// boxes, the message after an answer, the bars of the chart and the list of failed questions.
// Table tests take their rows from the _data slot of the same name and compare one call's result
// per row. The steps share numbers: a random number gives a position from 1 to 3, and that
// position selects the placement table that orders the boxes. Each test builds the values it
// needs, so none relies on an earlier one having run.
Q_DECLARE_METATYPE(trasvelo::GrfLayout)

using namespace trasvelo;

namespace {

// QFAIL returns from this helper, not from the test that called it, so dimensionesGRF goes on to
// its next rectangle and one run can report several wrong ones. The name is what tells them apart
// in the report.
void compareRect(const TwipRect& got, const TwipRect& want, const char* name) {
    // The limit is absolute, in twips: quotients such as 6210 / 2.3 need not come out as exactly
    // 2700 in a double.
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    if (!(near(got.left, want.left) && near(got.top, want.top) && near(got.width, want.width) &&
          near(got.height, want.height)))
        QFAIL(qPrintable(QStringLiteral("%1: got (%2, %3, %4 x %5), want (%6, %7, %8 x %9)")
                             .arg(QLatin1String(name))
                             .arg(got.left)
                             .arg(got.top)
                             .arg(got.width)
                             .arg(got.height)
                             .arg(want.left)
                             .arg(want.top)
                             .arg(want.width)
                             .arg(want.height)));
}

} // namespace

// QTest runs the private slots in the order declared here. A slot ending in _data is not a test
// itself; it is called first to fill the table for the slot it is named after, so both names must
// change together.
class TestSessionRules : public QObject {
    Q_OBJECT
  private slots:
    void positionFromRandomNumber_data();
    void positionFromRandomNumber();
    void everyPositionComesUpWithTheRealGenerator();
    void placementTable_data();
    void placementTable();
    void boxesTakeWholeFields();
    void feedbackText_data();
    void feedbackText();
    void feedbackPlace();
    void chartFigures_data();
    void chartFigures();
    void chartWindowFromMainWindow();
    void dimensionesGRF_data();
    void dimensionesGRF();
    void failuresListGrowsPast125();
};

void TestSessionRules::positionFromRandomNumber_data() {
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("position");
    QTest::newRow("0") << 0.0 << 1;
    // The doubles for 1/3 and 2/3 lie slightly under the true fractions, yet the rows below want
    // them in positions 2 and 3. nextafter gives the neighbouring double towards zero, so this row
    // and the next pin the boundary to one step.
    QTest::newRow("just under 1/3") << std::nextafter(1.0 / 3.0, 0.0) << 1;
    QTest::newRow("1/3") << 1.0 / 3.0 << 2;
    QTest::newRow("0.5") << 0.5 << 2;
    QTest::newRow("2/3") << 2.0 / 3.0 << 3;
    QTest::newRow("largest below 1") << std::nextafter(1.0, 0.0) << 3;
    // Outside [0, 1) a generator never gives; held to a position all the same.
    QTest::newRow("1") << 1.0 << 3;
    QTest::newRow("negative") << -0.25 << 1;
    // NaN fails every ordered comparison, and converting it to int is undefined in C++, so it has
    // to reach position 1 without such a conversion.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 1;
}

void TestSessionRules::positionFromRandomNumber() {
    QFETCH(double, r);
    QFETCH(int, position);
    QCOMPARE(positionFromRandom(r), position);
}

void TestSessionRules::everyPositionComesUpWithTheRealGenerator() {
    // Seeded once: seeds taken within the same millisecond repeat the same numbers, and a
    // session's draws are an answer apart.
    TimeSeededRandom random;
    random.reseedFromTimeOfDay();
    // Indexed by position itself, so slot 0 stays free to show a position that is too low.
    int seen[4] = {0, 0, 0, 0};
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        const double r = random.next();
        QVERIFY(r >= 0.0 && r < 1.0);
        ++seen[positionFromRandom(r)];
    }
    QCOMPARE(seen[0], 0);
    // An even spread gives 1000 draws each. The strict limits are 3000 / 4 = 750 and 3000 * 5 / 12
    // = 1250, about ten standard deviations away, so chance alone practically never fails this.
    for (int p = 1; p <= 3; ++p)
        QVERIFY2(seen[p] > draws / 4 && seen[p] < draws * 5 / 12,
                 qPrintable(QStringLiteral("position %1 came up %2 times").arg(p).arg(seen[p])));
}

void TestSessionRules::placementTable_data() {
    using F = AnswerField;
    QTest::addColumn<int>("PosCor");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("middle");
    QTest::addColumn<int>("bottom");
    QTest::newRow("1") << 1 << int(F::ResCor) << int(F::ResFal1) << int(F::ResFal2);
    QTest::newRow("2") << 2 << int(F::ResFal1) << int(F::ResCor) << int(F::ResFal2);
    // Not ResFal1, ResFal2, ResCor: the second wrong answer moves to the top.
    QTest::newRow("3") << 3 << int(F::ResFal2) << int(F::ResFal1) << int(F::ResCor);
}

void TestSessionRules::placementTable() {
    QFETCH(int, PosCor);
    QFETCH(int, top);
    QFETCH(int, middle);
    QFETCH(int, bottom);
    // The qualifier is needed: inside the class the bare name finds the test slot, which takes no
    // argument and hides the free function.
    const auto table = trasvelo::placementTable(PosCor);
    QCOMPARE(int(table[0]), top);
    QCOMPARE(int(table[1]), middle);
    QCOMPARE(int(table[2]), bottom);

    RegPre reg;
    reg.set(QStringLiteral("¿Pregunta?"), QStringLiteral("Cor"), QStringLiteral("Uno"),
            QStringLiteral("Dos"));
    // Indexed by the numeric value of AnswerField, so the order here must match the enum: ResCor
    // 0, ResFal1 1, ResFal2 2. For PosCor 3 the boxes must then read Dos, Uno, Cor.
    const QString byField[3] = {reg.ResCor, reg.ResFal1, reg.ResFal2};
    const auto boxes = placeAnswers(reg, PosCor);
    QCOMPARE(boxes[0], byField[top]);
    QCOMPARE(boxes[1], byField[middle]);
    QCOMPARE(boxes[2], byField[bottom]);
}

void TestSessionRules::boxesTakeWholeFields() {
    RegPre reg;
    // A field filled to its last character leaves no room for padding, so a box that trimmed or
    // cut its text would show.
    const QString longest(RegPre::FieldLength, QChar(0xF1)); // ñ all through
    reg.set(QStringLiteral("Q"), longest, QStringLiteral("Falsa\r\nuno"), QString());
    const auto boxes = placeAnswers(reg, 1);
    for (const QString& b : boxes)
        QCOMPARE(b.size(), RegPre::FieldLength);
    QCOMPARE(boxes[0], longest);
    // The line break inside the answer survives, and the space after it is where the padding
    // begins.
    QVERIFY(boxes[1].startsWith(QStringLiteral("Falsa\r\nuno ")));
    // An empty answer still fills its box, with spaces alone.
    QCOMPARE(boxes[2], QString(RegPre::FieldLength, QLatin1Char(' ')));
}

void TestSessionRules::feedbackText_data() {
    QTest::addColumn<int>("ErrOAci");
    QTest::addColumn<int>("NuPre");
    QTest::addColumn<QString>("text");
    // ErrOAci 4 means a right answer and 5 a wrong one; NuPre matters to the text in the second
    // case, where it is the position named.
    QTest::newRow("right") << 4 << 0 << QStringLiteral("Enhorabuena, respuesta correcta");
    QTest::newRow("right, position ignored")
        << 4 << 2 << QStringLiteral("Enhorabuena, respuesta correcta");
    QTest::newRow("wrong, top") << 5 << 1
                                << QStringLiteral("Lo siento. La respuesta correcta es la 1");
    QTest::newRow("wrong, bottom")
        << 5 << 3 << QStringLiteral("Lo siento. La respuesta correcta es la 3");
}

void TestSessionRules::feedbackText() {
    QFETCH(int, ErrOAci);
    QFETCH(int, NuPre);
    QFETCH(QString, text);
    QCOMPARE(trasvelo::feedbackText(ErrOAci, NuPre), text);
}

void TestSessionRules::feedbackPlace() {
    // The free space is divided on each axis: (11760 - 4485) / 1.9 across and (8280 - 900) / 0.988
    // down.
    const QPointF p = trasvelo::feedbackPlace(11760, 8280, 4485, 900);
    QVERIFY(qFuzzyCompare(p.x(), 7275.0 / 1.9));   // 3828.95
    QVERIFY(qFuzzyCompare(p.y(), 7380.0 / 0.988)); // 7469.64
    // A little right of the centre, and the bottom edge near the main window's.
    QVERIFY(p.x() > (11760 - 4485) / 2.0);
    // 7469.64 + 900 is 8369.64, so the bottom edge falls 89.64 twips below 8280. A divisor under 1
    // pushes it past the edge, which the limit of 100 allows for.
    QVERIFY(std::abs(p.y() + 900 - 8280) < 100);
}

void TestSessionRules::chartFigures_data() {
    QTest::addColumn<int>("NuSac");
    QTest::addColumn<int>("NuFal");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("hits");
    QTest::addColumn<double>("failuresHeight");
    QTest::addColumn<double>("hitsHeight");
    // NuSac counts draws, including the question still unanswered, so hits are 11 - 1 - 3 = 7. The
    // heights nevertheless divide 3600 by the 11 draws, not by the 10 answers.
    QTest::newRow("10 answered, 3 wrong")
        << 11 << 3 << 3 << 7 << 3600.0 / 11 * 3 << 3600.0 / 11 * 7;
    QTest::newRow("left after 4 answers, 1 wrong") << 5 << 1 << 1 << 3 << 720.0 << 2160.0;
    QTest::newRow("left before any answer") << 1 << 0 << 0 << 0 << 0.0 << 0.0;
    // Each hit is worth 3600 / 4 = 900, and three of them make 2700; the unanswered fourth draw
    // keeps its share.
    QTest::newRow("all 3 right: bars never reach 3600") << 4 << 0 << 0 << 3 << 0.0 << 2700.0;
    // One draw more than a signed 16-bit integer holds, so the counts must be kept in something
    // wider.
    QTest::newRow("32767 failed") << 32768 << 32767 << 32767 << 0 << 3600.0 / 32768 * 32767 << 0.0;
    // With no draws, hits stay at 0 instead of -1 and nothing is divided by NuSac.
    QTest::newRow("no draw counted") << 0 << 0 << 0 << 0 << 0.0 << 0.0;
}

void TestSessionRules::chartFigures() {
    QFETCH(int, NuSac);
    QFETCH(int, NuFal);
    QFETCH(int, failures);
    QFETCH(int, hits);
    QFETCH(double, failuresHeight);
    QFETCH(double, hitsHeight);
    const ChartFigures f = trasvelo::chartFigures(NuSac, NuFal);
    QCOMPARE(f.failures, failures);
    QCOMPARE(f.hits, hits);
    QCOMPARE(f.failuresHeight, failuresHeight);
    QCOMPARE(f.hitsHeight, hitsHeight);
}

void TestSessionRules::chartWindowFromMainWindow() {
    const TwipRect r = chartWindow(11760, 8280);
    // 65% of the width and 75% of the height, centred: (11760 - 7644) / 2 = 2058 and (8280 - 6210)
    // / 2 = 1035.
    compareRect(r, {2058, 1035, 7644, 6210}, "chart");
}

void TestSessionRules::dimensionesGRF_data() {
    QTest::addColumn<double>("W");
    QTest::addColumn<double>("H");
    QTest::addColumn<GrfLayout>("want");
    GrfLayout a;
    a.EtiExp = {360, 345, 6615, 375};
    // The lefts of the labels EtiErr, EtiF, EtiAci and EtiA come from the height: 6210 / 18 = 345,
    // 6210 / 2.3 = 2700, 6210 / 1.8 = 3450 and 6210 itself.
    a.EtiErr = {345, 776.25, 2655, 375};
    a.EtiF = {2700, 776.25, 735, 495};
    a.EtiAci = {3450, 776.25, 2895, 375};
    a.EtiA = {6210, 776.25, 735, 495};
    // The bars, by contrast, are placed across by the width: 7644 / 8 = 955.5, and 7644 / 6 = 1274
    // wide. Their height is 0 here because it depends on the session's figures, which this layout
    // is not given.
    a.CuadroErr = {955.5, 1242, 1274, 0};
    a.CuaTanPor = {3057.6, 1242, 764.4, 2070};
    a.CuadroAci = {7644 / 1.8, 1242, 1274, 0};
    a.CmdCan = {3154.5, 5715 / 1.14, 1335, 495};
    QTest::newRow("chart of an 11760 x 8280 main window") << 7644.0 << 6210.0 << a;
    // A second shape with a different ratio of width to height, so that a formula using the wrong
    // one of the two cannot pass.
    GrfLayout b;
    b.EtiExp = {360, 5000 / 18.0, 6615, 375};
    b.EtiErr = {5000 / 18.0, 625, 2655, 375};
    b.EtiF = {5000 / 2.3, 625, 735, 495};
    b.EtiAci = {5000 / 1.8, 625, 2895, 375};
    b.EtiA = {5000, 625, 735, 495}; // from H, not W
    b.CuadroErr = {1200, 1000, 1600, 0};
    b.CuaTanPor = {3840, 1000, 960, 5000 / 3.0};
    b.CuadroAci = {9600 / 1.8, 1000, 1600, 0};
    b.CmdCan = {4132.5, 4505 / 1.14, 1335, 495};
    QTest::newRow("wide 9600 x 5000") << 9600.0 << 5000.0 << b;
}

void TestSessionRules::dimensionesGRF() {
    QFETCH(double, W);
    QFETCH(double, H);
    QFETCH(GrfLayout, want);
    const GrfLayout got = DimensionesGRF(W, H);
    compareRect(got.EtiExp, want.EtiExp, "EtiExp");
    compareRect(got.EtiErr, want.EtiErr, "EtiErr");
    compareRect(got.EtiF, want.EtiF, "EtiF");
    compareRect(got.EtiAci, want.EtiAci, "EtiAci");
    compareRect(got.EtiA, want.EtiA, "EtiA");
    compareRect(got.CuadroErr, want.CuadroErr, "CuadroErr");
    compareRect(got.CuaTanPor, want.CuaTanPor, "CuaTanPor");
    compareRect(got.CuadroAci, want.CuadroAci, "CuadroAci");
    compareRect(got.CmdCan, want.CmdCan, "CmdCan");
}

void TestSessionRules::failuresListGrowsPast125() {
    SessionState s;
    // One more than FalladasSize because entries are numbered from 1 and slot 0 stays unused.
    QCOMPARE(int(s.Falladas.size()), SessionState::FalladasSize + 1);
    // Each value carries its own index, so an entry that moved or was lost while the list grew
    // would be noticed.
    for (int i = 1; i <= 130; ++i)
        s.setFallada(i, 1000 + i);
    QCOMPARE(s.fallada(1), 1001);
    QCOMPARE(s.fallada(125), 1125);
    QCOMPARE(s.fallada(126), 1126);
    QCOMPARE(s.fallada(130), 1130);
    // Reading past the end, at 0 or below 0 gives 0 and needs no check by the caller.
    QCOMPARE(s.fallada(131), 0);
    QCOMPARE(s.fallada(0), 0);
    QCOMPARE(s.fallada(-3), 0);
    s.setFallada(0, 5); // no entry 0
    QCOMPARE(s.Falladas[0], 0);
    // Resetting drops the extra entries as well as clearing the values, so 126 reads as 0 again.
    s.resetFalladas();
    QCOMPARE(int(s.Falladas.size()), SessionState::FalladasSize + 1);
    QCOMPARE(s.fallada(1), 0);
    QCOMPARE(s.fallada(126), 0);
}

QTEST_APPLESS_MAIN(TestSessionRules)
#include "test_session_rules.moc"
