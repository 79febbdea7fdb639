// The message catalogue: texts exactly as the program shows them.
#include "resources/catalogue.h"

#include <QTest>

using namespace trasvelo;

class TestCatalogue : public QObject {
    Q_OBJECT
  private slots:
    void textsKeepTheirSpaces_data();
    void textsKeepTheirSpaces();
    void everyUsedNumberIsThere();
    void unusedNumbersAreEmpty();
    void missingFileMessageShowsTwoSpaces();
};

void TestCatalogue::textsKeepTheirSpaces_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("6, trailing space") << 6 << "Falta archivo ";
    QTest::newRow("11, two trailing spaces") << 11 << "Guardar pregunta  ";
    QTest::newRow("33, two spaces after the first stop")
        << 33
        << "Acceso a archivo infructuoso.  Verifique: Atributo no sea solo lectura, disco esté "
           "protegido o que archivo esté en uso.";
    QTest::newRow("10, double spaces between items")
        << 10
        << "Introduzca: 1-Pregunta  2-Respuesta correcta  3-Respuesta falsa uno  4-Respuesta "
           "falsa dos.";
    QTest::newRow("35") << 35 << "Error: Ya hay una instancia de la aplicación ejecutándose.";
    QTest::newRow("45") << 45 << "Temario lleno. Esta es la última pregunta que se guardará en él.";
    QTest::newRow("48, access key") << 48 << "&Gráfico";
}

void TestCatalogue::textsKeepTheirSpaces() {
    QFETCH(int, n);
    QFETCH(QString, text);
    QCOMPARE(Catalogue::text(n), text);
}

void TestCatalogue::everyUsedNumberIsThere() {
    QList<int> used;
    for (int n = 1; n <= 73; ++n) {
        if (Catalogue::has(n))
            used << n;
    }
    QCOMPARE(used, (QList<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                               18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                               36, 37, 38, 39, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
                               54, 55, 56, 57, 58, 59, 60, 61, 67, 69, 70, 71, 72, 73}));
}

void TestCatalogue::unusedNumbersAreEmpty() {
    for (int n : {0, 23, 40, 62, 68, 74})
        QCOMPARE(Catalogue::text(n), QString());
}

void TestCatalogue::missingFileMessageShowsTwoSpaces() {
    QCOMPARE(msg(6) + ' ' + "Historia.pre", QStringLiteral("Falta archivo  Historia.pre"));
}

QTEST_APPLESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
