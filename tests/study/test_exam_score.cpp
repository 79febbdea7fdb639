// The score of a mock exam, on worked examples: right answers minus the penalty times wrong
// answers, blanks free, on a scale of 10 with two decimals rounded half up, never below 0.
#include "study/exam_score.h"

#include <QTest>

using namespace trasvelo::study;

// Two table-driven tests: Qt Test runs each slot once for every row that the slot of the same name
// ending in _data adds. scores() takes its penalty as text, so a row passes through parsePenalty,
// examScoreHundredths and scoreText, and only the final text is compared. penalties() checks the
// parsing alone, then how penaltyText writes back the accepted ones. Each run builds its own
// Penalty, so rows share no state.
class TestExamScore : public QObject {
    Q_OBJECT
  private slots:
    void scores_data();
    void scores();
    void penalties_data();
    void penalties();
};

// Blanks have no column: they are what right and wrong leave of questions, so 15, 2 and 20 mean
// three blanks.
void TestExamScore::scores_data() {
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("penalty");
    QTest::addColumn<QString>("score");
    QTest::newRow("all right") << 20 << 0 << 20 << "1/2"
                               << "10,00";
    QTest::newRow("none answered") << 0 << 0 << 20 << "1/2"
                                   << "0,00";
    // 15 − 5/2 = 12.5 of 20.
    QTest::newRow("half a mark a wrong answer") << 15 << 5 << 20 << "1/2"
                                                << "6,25";
    // Blanks cost nothing: 15 − 2/2 = 14 of 20.
    QTest::newRow("blanks are free") << 15 << 2 << 20 << "1/2"
                                     << "7,00";
    // 10 − 10/3 = 6.666… of 30: 2.2222… → 2,22.
    QTest::newRow("a third, rounded down") << 10 << 10 << 30 << "1/3"
                                           << "2,22";
    // 2 − 1/3 = 1.666… of 3: 5.5555… → 5,56.
    QTest::newRow("a third, rounded up") << 2 << 1 << 3 << "1/3"
                                         << "5,56";
    // 1 − 1/2 = 0.5 of 8: 0.625 → 0,63, exactly half a hundredth, rounded up.
    QTest::newRow("exactly half a hundredth goes up") << 1 << 1 << 8 << "1/2"
                                                      << "0,63";
    // 2 − 10/2 = −3, which is held at 0.
    QTest::newRow("more wrong than right is 0, not below") << 2 << 10 << 20 << "1/2"
                                                           << "0,00";
    // One in three of 30 guessed right gives 10 − 20/2 = 0: the penalty of 1/2 cancels the luck
    // exactly.
    QTest::newRow("guessing all among three is worth nothing") << 10 << 20 << 30 << "1/2"
                                                               << "0,00";
    QTest::newRow("no penalty") << 12 << 8 << 20 << "0"
                                << "6,00";
    // 12 − 8 × 0.25 = 10 of 20.
    QTest::newRow("a penalty written as a decimal") << 12 << 8 << 20 << "0,25"
                                                    << "5,00";
    QTest::newRow("a whole wrong answer for a right one") << 12 << 8 << 20 << "1"
                                                          << "2,00";
}

void TestExamScore::scores() {
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(int, questions);
    QFETCH(QString, penalty);
    QFETCH(QString, score);
    Penalty p;
    // QVERIFY leaves the slot on failure, so a penalty that was not parsed never reaches the
    // score.
    QVERIFY(parsePenalty(penalty, &p));
    QCOMPARE(scoreText(examScoreHundredths(right, wrong, questions, p)), score);
}

void TestExamScore::penalties_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<QString>("shown"); // as the reports write it back
    QTest::newRow("a fraction") << "1/3" << true << 1 << 3 << "1/3";
    // The parsed pair stays as written, 5 over 10; only the text written back is in lowest terms.
    QTest::newRow("a decimal comma") << "0,5" << true << 5 << 10 << "1/2";
    QTest::newRow("a decimal point") << "0.25" << true << 25 << 100 << "1/4";
    QTest::newRow("a fraction not in its lowest terms") << "2/6" << true << 2 << 6 << "1/3";
    QTest::newRow("none") << "0" << true << 0 << 1 << "0";
    QTest::newRow("a whole mark") << "1" << true << 1 << 1 << "1";
    // A penalty runs from 0 to 1, both included. In the refused rows the zeros and the empty text
    // only fill the columns and are never fetched.
    QTest::newRow("more than a mark") << "3/2" << false << 0 << 0 << "";
    QTest::newRow("over one") << "1,5" << false << 0 << 0 << "";
    QTest::newRow("a division by zero") << "1/0" << false << 0 << 0 << "";
    QTest::newRow("a negative") << "-1/2" << false << 0 << 0 << "";
    QTest::newRow("a word") << "media" << false << 0 << 0 << "";
}

void TestExamScore::penalties() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // No row expects −1, so a parse that returned true without filling p would fail below.
    Penalty p{-1, -1};
    QCOMPARE(parsePenalty(text, &p), valid);
    // For a refused text only the returned false is checked, not what p holds afterwards.
    if (valid) {
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(QString, shown);
        QCOMPARE(p.numerator, numerator);
        QCOMPARE(p.denominator, denominator);
        QCOMPARE(penaltyText(p), shown);
    }
}

QTEST_GUILESS_MAIN(TestExamScore)
#include "test_exam_score.moc"
