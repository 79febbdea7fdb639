// Topic names made from category names of question banks and from names typed with accents.
#include "topics/topic_names.h"

#include <QTest>

using namespace trasvelo;

// Qt Test pairs the slots by name: it calls a slot's _data function first and then runs the slot
// once per row. A new table therefore needs both slots, declared under private slots.
class TestTopicNames : public QObject {
    Q_OBJECT
  private slots:
    void namesAreMade_data();
    void namesAreMade();
    void numbersInWords_data();
    void numbersInWords();
};

void TestTopicNames::namesAreMade_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("a name the rule accepts stays") << "Historia de Espana"
                                                   << "Historia de Espana";
    // Only ñ keeps its mark; í and ü are reduced to the plain letter.
    QTest::newRow("accents go, ñ stays") << "Geografía de España y Pingüinos"
                                         << "Geografia de España y Pinguinos";
    QTest::newRow("capitals with accents") << "ÁLGEBRA ÉTICA ÜÑ"
                                           << "ALGEBRA ETICA UÑ";
    // With combining marks, i and U+0301 give a plain i, but n and U+0303 must be joined into the
    // single letter ñ. The escapes keep the two characters visibly apart in the source.
    QTest::newRow("letters and accents as two characters")
        << QStringLiteral("Geografi\u0301a de Espan\u0303a") << "Geografia de España";
    // The stray accent stands between two spaces, which must collapse into one once it is gone.
    QTest::newRow("an accent of its own") << QStringLiteral("Tema \u0301 uno") << "Tema uno";
    QTest::newRow("a number") << "Tema 1"
                              << "Tema uno";
    QTest::newRow("a number of two digits") << "Tema 12"
                                            << "Tema doce";
    // Digits are parted from the letters on both sides.
    QTest::newRow("a number glued to letters") << "Tema12b"
                                               << "Tema doce b";
    // A leading zero is said as a word of its own, not swallowed by the number's value.
    QTest::newRow("leading zeros") << "Tema 07"
                                   << "Tema cero siete";
    // The ordinal sign º is dropped like the other signs, not turned into an o, and the closing
    // bracket leaves no space at the end.
    QTest::newRow("signs are spaces, and spaces collapse") << "Física y Química: 2º/3º  (ESO)"
                                                           << "Fisica y Quimica dos tres ESO";
    // ß and æ are dropped, not spelled out as ss or ae.
    QTest::newRow("letters outside the rule are spaces") << "Ωmega ß æ"
                                                         << "mega";
    // Spaces count towards the limit of 40: the kept text has 37 characters, and " ambiente" would
    // make 46.
    QTest::newRow("cut at the last whole word") << "Ciencias de la naturaleza y del medio ambiente"
                                                << "Ciencias de la naturaleza y del medio";
    // A word that ends exactly at the limit is kept: 10 + 1 + 10 + 1 + 10 + 1 + 7 = 40.
    QTest::newRow("forty letters exactly") << "Abcdefghij Klmnopqrst Uvwxyzabcd Efghijk lmn"
                                           << "Abcdefghij Klmnopqrst Uvwxyzabcd Efghijk";
    // With no space to cut at, the word itself is broken at 40.
    QTest::newRow("one word longer than the limit is cut")
        << QString(45, QLatin1Char('x')) << QString(40, QLatin1Char('x'));
    QTest::newRow("nothing left") << "¿?¡! 💡"
                                  << "";
    // "... siete ocho" would be 41 letters: cut at the last word within the 40.
    QTest::newRow("a long run of digits is said digit by digit")
        << "1234567890123"
        << "uno dos tres cuatro cinco seis siete";
}

// Rows that expect an empty name end after the first comparison, since there is no name to hand to
// topicNameFrom().
void TestTopicNames::namesAreMade() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    const QString made = madeTopicName(text);
    QCOMPARE(made, name);
    // Whatever is made, the rule of the name dialog takes it as it is.
    if (!made.isEmpty())
        QCOMPARE(topicNameFrom(made), made);
}

void TestTopicNames::numbersInWords_data() {
    QTest::addColumn<quint64>("number");
    QTest::addColumn<QString>("words");
    // The rows sit where the Spanish wording changes: uno becomes un before mil and millones (21
    // against 21000), cien becomes ciento when something follows within the hundreds (100 against
    // 101), and mil stands without un while millon takes it. The words carry no accents, as in the
    // topic names made above.
    const QList<std::pair<quint64, const char*>> table = {
        {0, "cero"},
        {1, "uno"},
        {15, "quince"},
        {16, "dieciseis"},
        {21, "veintiuno"},
        {22, "veintidos"},
        {30, "treinta"},
        {31, "treinta y uno"},
        {99, "noventa y nueve"},
        {100, "cien"},
        {101, "ciento uno"},
        {200, "doscientos"},
        {555, "quinientos cincuenta y cinco"},
        {1000, "mil"},
        {1001, "mil uno"},
        {2026, "dos mil veintiseis"},
        {21000, "veintiun mil"},
        {31000, "treinta y un mil"},
        {100000, "cien mil"},
        {1000000, "un millon"},
        {2000001, "dos millones uno"},
        {21000000, "veintiun millones"},
        {999999999999ULL, "novecientos noventa y nueve mil novecientos noventa y nueve millones "
                          "novecientos noventa y nueve mil novecientos noventa y nueve"},
    };
    // The number must stay a quint64 here, because the column, the streamed value and QFETCH have
    // to agree on the type.
    for (const auto& [number, words] : table)
        QTest::newRow(qPrintable(QString::number(number))) << number << QString::fromUtf8(words);
}

void TestTopicNames::numbersInWords() {
    QFETCH(quint64, number);
    QFETCH(QString, words);
    QCOMPARE(numberInWords(number), words);
}

// Starts a QCoreApplication, so the test needs no display. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTopicNames)
#include "test_topic_names.moc"
