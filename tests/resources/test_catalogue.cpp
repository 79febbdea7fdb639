// The message catalogue: texts exactly as the program shows them.
#include "resources/catalogue.h"

#include <QTest>

using namespace trasvelo;

// The table tests come in pairs: Qt Test runs the function ending in _data first, then the test of
// the same name once for each row. The short table picks texts whose spaces, accents or ampersand
// are easily lost; the long one has a row for each number that everyUsedNumberIsThere lists. A new
// message needs its number in that list and a row in the long table.
class TestCatalogue : public QObject {
    Q_OBJECT
  private slots:
    void textsKeepTheirSpaces_data();
    void textsKeepTheirSpaces();
    void everyUsedNumberIsThere();
    void unusedNumbersAreEmpty();
    void missingFileMessageShowsTwoSpaces();
    void everyTextByteForByte_data();
    void everyTextByteForByte();
};

void TestCatalogue::textsKeepTheirSpaces_data() {
    // QFETCH finds a column by its name, so "n" and "text" must match the variables in the test.
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    // The literal is streamed as a C string, which Qt Test turns into a QString by reading it as
    // UTF-8; accented rows depend on this file being saved in that encoding.
    QTest::newRow("6, trailing space") << 6 << "Falta archivo ";
    QTest::newRow("11, two trailing spaces") << 11 << "Guardar pregunta  ";
    // Adjacent literals join with nothing between them, so the blank between "esté" and
    // "protegido" has to stand at the end of the first piece.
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
    // The ampersand is part of the stored text; Qt menus and buttons take it as the mark of the
    // access key, here G.
    QTest::newRow("48, access key") << 48 << "&Gráfico";
}

void TestCatalogue::textsKeepTheirSpaces() {
    QFETCH(int, n);
    QFETCH(QString, text);
    // The comparison is exact, so one blank too many or too few at the end fails the row.
    QCOMPARE(Catalogue::text(n), text);
}

void TestCatalogue::everyUsedNumberIsThere() {
    QList<int> used;
    // 73 is the highest number in use; unusedNumbersAreEmpty looks at 74, just beyond it.
    for (int n = 1; n <= 73; ++n) {
        if (Catalogue::has(n))
            used << n;
    }
    // Comparing whole lists catches a number that has vanished and one that has appeared in a gap:
    // 23, 40, 62 to 66 and 68 are free, which leaves 65 of the 73. The outer parentheses keep the
    // macro from splitting the list at its commas.
    QCOMPARE(used, (QList<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                               18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                               36, 37, 38, 39, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
                               54, 55, 56, 57, 58, 59, 60, 61, 67, 69, 70, 71, 72, 73}));
}

void TestCatalogue::unusedNumbersAreEmpty() {
    // Both sides of the range, 0 and 74, and four of the gaps within it. Asking for such a number
    // has to give an empty string; null and empty strings compare equal here.
    for (int n : {0, 23, 40, 62, 68, 74})
        QCOMPARE(Catalogue::text(n), QString());
}

void TestCatalogue::missingFileMessageShowsTwoSpaces() {
    // Text 6 brings one blank of its own and the caller adds the second. Trimming the catalogue's
    // text would therefore change the message the user sees.
    QCOMPARE(msg(6) + ' ' + "Historia.pre", QStringLiteral("Falta archivo  Historia.pre"));
}

void TestCatalogue::everyTextByteForByte_data() {
    // Each text written out as the user reads it, so a slip in the catalogue shows here.
    QTest::addColumn<int>("n");
    // Bytes instead of a QString, so the comparison is made on the encoded form, where "é" counts
    // as two bytes.
    QTest::addColumn<QByteArray>("utf8");
    // The row's name is the message number, so a failure says at once which text differs. The
    // wording follows the catalogue letter for letter, and changing it on one side alone fails the
    // row.
    QTest::newRow("1") << 1
                       << QByteArray("Introducca nombre del temario. Solo se aceptan letras, sin "
                                     "acentuar, y espacios en blanco.");
    QTest::newRow("2")
        << 2 << QByteArray("No se puede mostrar el archivo .txt con el bloc de notas de windows.");
    QTest::newRow("3") << 3 << QByteArray("No se haya el bloc de notas de windows.");
    QTest::newRow("4") << 4 << QByteArray("Enhorabuena, respuesta correcta");
    // No blank at the end, unlike text 6: the feedback dialog's tests expect "es la 1", so the
    // blank and the number are added there.
    QTest::newRow("5") << 5 << QByteArray("Lo siento. La respuesta correcta es la");
    QTest::newRow("6") << 6 << QByteArray("Falta archivo ");
    QTest::newRow("7") << 7 << QByteArray("Elija un temario");
    QTest::newRow("8") << 8 << QByteArray("Cancelar");
    QTest::newRow("9") << 9 << QByteArray("Error al intentar abrir archivo");
    QTest::newRow("10") << 10
                        << QByteArray("Introduzca: 1-Pregunta  2-Respuesta correcta  3-Respuesta "
                                      "falsa uno  4-Respuesta falsa dos.");
    // Not interchangeable with text 46, which has the same words without the two blanks at the
    // end.
    QTest::newRow("11") << 11 << QByteArray("Guardar pregunta  ");
    QTest::newRow("12") << 12 << QByteArray("Salir");
    QTest::newRow("13") << 13
                        << QByteArray(
                               "Seleccione la respuesta correcta entre las tres siguientes:");
    QTest::newRow("14") << 14 << QByteArray("Fin de las preguntas.");
    QTest::newRow("15") << 15 << QByteArray("Introduzca un disquete en la disquetera.");
    QTest::newRow("16") << 16 << QByteArray("Ayuda");
    QTest::newRow("17") << 17 << QByteArray("&Temarios");
    // Text 12 is the same word without the ampersand. Pairs such as 16 and 24, or 39 and 61,
    // differ in the same way, so each number has to keep its own form.
    QTest::newRow("18") << 18 << QByteArray("&Salir");
    QTest::newRow("19") << 19 << QByteArray("&Estudio");
    QTest::newRow("20") << 20 << QByteArray("&Sesión de preguntas...");
    QTest::newRow("21") << 21 << QByteArray("&Nuevo...");
    QTest::newRow("22") << 22 << QByteArray("&Añadir preguntas...");
    QTest::newRow("24") << 24 << QByteArray("&Ayuda");
    QTest::newRow("25") << 25 << QByteArray("A&cerca de...");
    // The mark may stand inside the word: the letter after it is the access key, here c and not A.
    QTest::newRow("26") << 26 << QByteArray("&Copia de seguridad");
    QTest::newRow("27") << 27 << QByteArray("I&mprimir...");
    QTest::newRow("28") << 28 << QByteArray("&Eliminar...");
    QTest::newRow("29") << 29 << QByteArray("Fin del programa.");
    // This text and the next end at "temario", with no question mark and no blank after it.
    QTest::newRow("30") << 30 << QByteArray("Está seguro de querer borrar el temario");
    QTest::newRow("31") << 31 << QByteArray("Está seguro de querer imprimir el temario");
    QTest::newRow("32")
        << 32
        << QByteArray("Demasiados archivos abiertos. Cierre alguno o aumente files de Config.sys");
    // The two blanks after "infructuoso." belong to the text; the short table holds the same
    // message as a QString.
    QTest::newRow("33") << 33
                        << QByteArray(
                               "Acceso a archivo infructuoso.  Verifique: Atributo no sea solo "
                               "lectura, disco esté protegido o que archivo esté en uso.");
    QTest::newRow("34") << 34 << QByteArray("Erro de impresión. Imposible imprimir temario.");
    QTest::newRow("35") << 35
                        << QByteArray("Error: Ya hay una instancia de la aplicación ejecutándose.");
    QTest::newRow("36") << 36 << QByteArray("Error. Disco lleno, introduzca otro.");
    QTest::newRow("37") << 37 << QByteArray("Error. Unidad de disquete no está disponible.");
    QTest::newRow("38") << 38
                        << QByteArray("Temario lleno. No se pueden introducir más preguntas.");
    QTest::newRow("39") << 39 << QByteArray("Versión");
    QTest::newRow("41") << 41
                        << QByteArray("No se puede guardar la pregunta en el archivo temario.");
    QTest::newRow("42")
        << 42
        << QByteArray(
               "otra causa puede ser que anteriormente intentó imprimir y se produjo un error");
    QTest::newRow("43") << 43
                        << QByteArray(
                               "Si es ésto último cierre programas, reinicie windows y reincida.");
    QTest::newRow("44") << 44 << QByteArray("Introduzca letra disquetera 3 1/2, A ó B.");
    QTest::newRow("45") << 45
                        << QByteArray(
                               "Temario lleno. Esta es la última pregunta que se guardará en él.");
    QTest::newRow("46") << 46 << QByteArray("Guardar pregunta");
    QTest::newRow("47") << 47 << QByteArray("Esta&dística");
    QTest::newRow("48") << 48 << QByteArray("&Gráfico");
    QTest::newRow("49") << 49 << QByteArray("&Repetir preguntas falladas");
    QTest::newRow("50") << 50 << QByteArray("No hay preguntas falladas para repetir.");
    QTest::newRow("51") << 51
                        << QByteArray("Vaya primero a una Sesión de preguntas para que el programa "
                                      "pueda crear una estadística.");
    QTest::newRow("52") << 52 << QByteArray("No hay temarios para copiar.");
    // Texts 53, 54 and 55 are also the captions the chart's test expects, written out there again,
    // so a change here has to be made there too.
    QTest::newRow("53") << 53 << QByteArray("Aciertos");
    QTest::newRow("54") << 54 << QByteArray("Fallos");
    QTest::newRow("55") << 55 << QByteArray("Estadística de la última sesión de preguntas:");
    QTest::newRow("56") << 56 << QByteArray("&Contenido");
    QTest::newRow("57") << 57 << QByteArray("&Buscar ayuda sobre...");
    QTest::newRow("58") << 58 << QByteArray("C&ompleta");
    QTest::newRow("59") << 59 << QByteArray("&Parcial");
    QTest::newRow("60") << 60 << QByteArray("Aceptar");
    QTest::newRow("61") << 61 << QByteArray("&Versión");
    QTest::newRow("67") << 67 << QByteArray("C&uestionario");
    QTest::newRow("69") << 69 << QByteArray("&Utilidades");
    QTest::newRow("70") << 70 << QByteArray("&Calculadora");
    QTest::newRow("71") << 71 << QByteArray("No se ha podido encontrar la calculadora de Windows.");
    QTest::newRow("72") << 72 << QByteArray("&Modificar texto preguntas");
    QTest::newRow("73") << 73 << QByteArray("Seguir");
}

void TestCatalogue::everyTextByteForByte() {
    QFETCH(int, n);
    QFETCH(QByteArray, utf8);
    // Checked first, so a missing number is reported as missing and not as a difference from an
    // empty text.
    QVERIFY(Catalogue::has(n));
    QCOMPARE(msg(n).toUtf8(), utf8);
}

// No application object is created, as looking up texts needs neither widgets nor an event loop. A
// test added here that uses either would need QTEST_MAIN.
QTEST_APPLESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
