// trasvelo-temario as a user runs it: the real executable on real files.
#include "harness.h"
#include "temario_run.h"

#include "resources/version.h"
#include "topics/cp1252.h"
#include "topics/regpre.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// Passes the CSV by its full path and sets no working folder. The program names the file in its
// messages as it was typed, so tests that use this helper expect `folder.file(...)` in the text,
// while those that go through importHere expect the bare entrada.csv.
TemarioRun import(const ProgramFolder& folder, const QString& csvName, const QString& name,
                  const QStringList& more = {}) {
    return runTemario(QStringList{QStringLiteral("importar"), folder.file(csvName), name,
                                  QStringLiteral("--carpeta"), folder.path()} +
                      more);
}

// Imports entrada.csv of the folder, named so, as the topic Tema.
TemarioRun importHere(const ProgramFolder& folder, const QStringList& more = {}) {
    return runTemario(QStringList{QStringLiteral("importar"), QStringLiteral("entrada.csv"),
                                  QStringLiteral("Tema"), QStringLiteral("--carpeta"),
                                  folder.path()} +
                          more,
                      folder.path());
}

// What an import says of the first row of `csv`, with the separator taken.
QString said(const QString& csv, const QString& separator, const QString& firstRow) {
    // The three texts go into one arg() call, which fills all the places in a single pass. A "%1"
    // inside a file name or a question is therefore left as it is, which a chain of arg() calls
    // would not guarantee.
    return QStringLiteral("trasvelo-temario: %1: separador «%2»; %3\n")
        .arg(csv, separator, firstRow);
}

QString firstQuestion(int line, const QString& shown) {
    // The line number goes in first and the question last, so a percent sign in the question has
    // no later arg() to be taken by. `shown` is the text as the notice gives it, with line breaks
    // already turned into spaces and a long question already cut.
    return QStringLiteral("sin cabecera: la línea %1 ya es la primera pregunta: «%2»")
        .arg(line)
        .arg(shown);
}

QString headerRow(int line, const QStringList& cells) {
    // The cells are joined with the closing and opening marks between them, and the template
    // supplies the outer pair: {"a", "b"} gives «a», «b». The cells must be passed as the file has
    // them, spaces and capitals included, because the program repeats them untouched.
    return QStringLiteral("la línea %1 es la cabecera y no se importa: «%2»")
        .arg(line)
        .arg(cells.join(QStringLiteral("», «")));
}

// These are the words the export writes in its first row, and the import must recognise them as a
// header. Tests expect them both in exported bytes and in the notice of an import, so a change of
// wording in the program has to be followed here.
const QStringList ExportHeader{"pregunta", "correcta", "incorrecta1", "incorrecta2"};

// Neither separator gives every row its four cells; the problems listed are with `taken`.
QString unclear(const QString& taken) {
    // The name entrada.csv is fixed in the text; a test with another file name has to replace it
    // in the result. In a full message this comes after the list of bad rows and before Refused.
    return QStringLiteral("trasvelo-temario: entrada.csv: ni con «,» ni con «;» tiene cada fila "
                          "4 campos; arriba, las filas leídas con «%1»; indique el separador con "
                          "--separador («,», «;» o «tab»)\n")
        .arg(taken);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot X with a companion X_data is run once for each row the companion adds, so a new test must
// be declared here to run at all. The tests share a scheme of exit codes: 0 for work done, 1 for
// work refused, failed or, in a check, a problem found, and 2 for a command line that cannot be
// accepted, a bad topic name included.
class TestTemarioCli : public QObject {
    Q_OBJECT
  private slots:
    void helpOnEveryCommand_data();
    void helpOnEveryCommand();
    void versionOnTheCommandLine_data();
    void versionOnTheCommandLine();
    void wrongCommandLines_data();
    void wrongCommandLines();
    void theUsersFolderIsMadeOnlyForAFolderCommand_data();
    void theUsersFolderIsMadeOnlyForAFolderCommand();
    void goldenRoundTrip_data();
    void goldenRoundTrip();
    void exportKeepsToWhatTheProgramSees();
    void badRowsAreAllReportedAndNothingIsWritten_data();
    void badRowsAreAllReportedAndNothingIsWritten();
    void spanishSpreadsheet();
    void separatorAndEncoding_data();
    void separatorAndEncoding();
    void separatorAndHeaderChoice_data();
    void separatorAndHeaderChoice();
    void namesFollowTheMainWindowsRule_data();
    void namesFollowTheMainWindowsRule();
    void addingUpToTheLimit_data();
    void addingUpToTheLimit();
    void aFileInTheWayIsNeverOverwritten_data();
    void aFileInTheWayIsNeverOverwritten();
    void aReadOnlyTopicIsNeverExtended_data();
    void aReadOnlyTopicIsNeverExtended();
    void checkReports_data();
    void checkReports();
    void checkSeveralFiles();
    void listInTheChoosersOrder();
    void anOutputNotWrittenIsAFailure_data();
    void anOutputNotWrittenIsAFailure();
    void aFileNotWrittenIsAFailure_data();
    void aFileNotWrittenIsAFailure();
    void exportSaysHowManyQuestions_data();
    void exportSaysHowManyQuestions();
    void percentSignsInNamesStayAsTyped_data();
    void percentSignsInNamesStayAsTyped();
};

void TestTemarioCli::helpOnEveryCommand_data() {
    // An empty command stands for the option given alone, which must bring up the general help.
    // The usage texts are only beginnings, some cut in the middle of a bracket, because the test
    // compares them with startsWith.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("usage");
    QTest::newRow("general") << QString() << "Uso: trasvelo-temario ORDEN";
    QTest::newRow("comprobar") << "comprobar"
                               << "Uso: trasvelo-temario comprobar ARCHIVO.pre…";
    QTest::newRow("exportar") << "exportar"
                              << "Uso: trasvelo-temario exportar ARCHIVO.pre [-o";
    QTest::newRow("importar") << "importar"
                              << "Uso: trasvelo-temario importar ARCHIVO NOMBRE";
    QTest::newRow("listar") << "listar"
                            << "Uso: trasvelo-temario listar [--carpeta DIR]";
    QTest::newRow("repaso") << "repaso"
                            << "Uso: trasvelo-temario repaso [TEMARIO…] [--max N]";
    QTest::newRow("simulacro") << "simulacro"
                               << "Uso: trasvelo-temario simulacro TEMARIO… --preguntas N";
    QTest::newRow("explicaciones") << "explicaciones"
                                   << "Uso: trasvelo-temario explicaciones TEMARIO [--pregunta N";
}

void TestTemarioCli::helpOnEveryCommand() {
    QFETCH(QString, command);
    QFETCH(QString, usage);
    // Both spellings must give the same result: exit code 0, help on the standard output and
    // nothing on the standard error. A help that was asked for is a result and not a complaint,
    // unlike the usage errors of wrongCommandLines.
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const TemarioRun run =
            runTemario(command.isEmpty() ? QStringList{option} : QStringList{command, option});
        QCOMPARE(run.code, 0);
        QVERIFY2(QString::fromUtf8(run.out).startsWith(usage), run.out.constData());
        QCOMPARE(run.err, QString());
    }
}

void TestTemarioCli::versionOnTheCommandLine_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("--version") << "--version";
    QTest::newRow("-v") << "-v";
}

void TestTemarioCli::versionOnTheCommandLine() {
    QFETCH(QString, option);
    const TemarioRun run = runTemario({option});
    QCOMPARE(run.code, 0);
    // The number comes from the same version::text() that is compiled into this test, so a new
    // version needs no change here. What is fixed is the wording around it and the single line
    // break at the end.
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("trasvelo-temario (TRASVELO) %1\n").arg(version::text()));
    QCOMPARE(run.err, QString());
}

void TestTemarioCli::wrongCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    // Only the first line of the complaint is listed. None of the files named in these rows is
    // created, so each row expects the arguments themselves to be rejected, not a file that cannot
    // be read.
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("no command") << QStringList{} << "trasvelo-temario: falta la orden";
    QTest::newRow("unknown command")
        << QStringList{"borrar"} << "trasvelo-temario: orden desconocida: «borrar»";
    QTest::newRow("unknown option") << QStringList{"listar", "--todo"}
                                    << "trasvelo-temario: opción desconocida de «listar»: todo";
    QTest::newRow("missing value")
        << QStringList{"exportar", "a.pre", "-o"}
        << "trasvelo-temario: falta el valor de una opción de «exportar»";
    QTest::newRow("too few") << QStringList{"importar", "a.csv"}
                             << "trasvelo-temario: faltan argumentos de «importar»";
    QTest::newRow("too many") << QStringList{"exportar", "a.pre", "b.pre"}
                              << "trasvelo-temario: sobran argumentos en «exportar»";
    QTest::newRow("no file to check")
        << QStringList{"comprobar"} << "trasvelo-temario: faltan argumentos de «comprobar»";
    QTest::newRow("bad separator")
        << QStringList{"importar", "a.csv", "Tema", "--separador", "|"}
        << "trasvelo-temario: separador no válido: «|» (use «,», «;» o «tab»)";
}

void TestTemarioCli::wrongCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    const TemarioRun run = runTemario(arguments);
    QCOMPARE(run.code, 2);
    // section() with 0, 0 takes the text before the first line break. The program may go on to say
    // where the command is explained; anOutputNotWrittenIsAFailure compares such a message whole.
    QCOMPARE(run.err.section(QLatin1Char('\n'), 0, 0), firstLine);
    QCOMPARE(run.out, QByteArray());
}

void TestTemarioCli::theUsersFolderIsMadeOnlyForAFolderCommand_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    // `made` says whether the data folder must exist after the run. It is separate from the exit
    // code because a successful run, such as a help, must leave the user's home untouched too.
    QTest::addColumn<bool>("made");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << false;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << false;
    QTest::newRow("--version") << QStringList{"--version"} << 0 << false;
    QTest::newRow("a mistyped command") << QStringList{"lsitar"} << 2 << false;
    QTest::newRow("no command") << QStringList{} << 2 << false;
    QTest::newRow("a command's help") << QStringList{"listar", "--help"} << 0 << false;
    QTest::newRow("a wrong option")
        << QStringList{"importar", "a.csv", "Tema", "--todo"} << 2 << false;
    QTest::newRow("listar works in it") << QStringList{"listar"} << 0 << true;
}

// Installed, the program folder is each user's own, made and filled with the shipped files
// by the first run that works in it; a help, the version or a mistyped command does not.
void TestTemarioCli::theUsersFolderIsMadeOnlyForAFolderCommand() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(bool, made);
    // An installed layout: the program in bin/, the shipped files in share/trasvelo/.
    static QTemporaryDir installed;
    // The installation is static, so the first row builds it and the later ones find the program
    // already there. It is only read from; what a run may create goes to the separate home below.
    const QString program = installed.filePath("usr/bin/trasvelo-temario");
    if (!QFile::exists(program)) {
        QVERIFY(QDir().mkpath(installed.filePath("usr/bin")));
        QVERIFY(QDir().mkpath(installed.filePath("usr/share/trasvelo")));
        // QFile::copy carries the permissions over along with the contents, so the copy can be
        // executed. It has to be a copy in this layout, run by its own path, for the shipped files
        // to lie at ../share/trasvelo from it.
        QVERIFY(QFile::copy(temarioExecutable(), program));
        QFile shipped(installed.filePath("usr/share/trasvelo/Cultura general.pre"));
        QVERIFY(shipped.open(QIODevice::WriteOnly));
        // One record, so the listing expected further down says "1 pregunta". `shipped` is closed,
        // and its buffer written out, when this block ends, which is before the program runs.
        shipped.write(record("Q", "a", "b", "c"));
    }
    // A new home for each row. With a shared one, the folder made by "listar works in it" would
    // still be there for whatever row ran after it.
    QTemporaryDir home;
    const QString data = home.filePath("datos");
    const TemarioRun run =
        runTemarioAt(program, arguments, {"HOME=" + home.path(), "XDG_DATA_HOME=" + data});
    QCOMPARE(run.code, code);
    // The check is on the parent, `datos`, which does not exist before the run. Creating even that
    // much, without the trasvelo folder inside, would fail the rows that expect nothing to be
    // made.
    QCOMPARE(QFileInfo::exists(data), made);
    if (made) {
        // Being made is not enough: the shipped topic must have been copied in as well, and the
        // listing must count it within the same first run.
        QCOMPARE(QDir(data + "/trasvelo").entryList(QDir::Files),
                 QStringList{"Cultura general.pre"});
        QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("Cultura general.pre: 1 pregunta\n"));
    }
}

void TestTemarioCli::goldenRoundTrip_data() {
    QTest::addColumn<QString>("name");
    // The sample topic as the program's own routines write it, and one with the code page's
    // letters and signs, quotes, separators, leading spaces, line breaks (one at the end of
    // a field), an empty answer, and fields of 597 and 600 bytes.
    QTest::newRow("Cultura general") << "Cultura general";
    QTest::newRow("Ortografia") << "Ortografia";
}

void TestTemarioCli::goldenRoundTrip() {
    QFETCH(QString, name);
    // The expected bytes are read from the golden folder and not built with record(), so a mistake
    // shared by that helper and the program would still show up here.
    const QByteArray topic = readFile(goldenDir() + name + ".pre");
    const QByteArray csv = readFile(goldenDir() + name + ".csv");
    ProgramFolder folder;

    // Export to a file and to the standard output: the committed CSV, byte for byte.
    TemarioRun run =
        runTemario({"exportar", goldenDir() + name + ".pre", "-o", folder.file(name + ".csv")});
    QCOMPARE(run.code, 0);
    QCOMPARE(folder.readBytes(name + ".csv"), csv);
    // Without -o the CSV itself is the standard output. It has to be identical to the file, with
    // no count of questions mixed in, and the standard error has to stay empty.
    run = runTemario({"exportar", goldenDir() + name + ".pre"});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, csv);
    QCOMPARE(run.err, QString());

    // Import of the committed CSV: the committed topic, byte for byte.
    run = import(folder, name + ".csv", name);
    QCOMPARE(run.err, said(folder.file(name + ".csv"), ",", headerRow(1, ExportHeader)));
    QCOMPARE(run.code, 0);
    QCOMPARE(folder.readBytes(name + ".pre"), topic);
    // The number of questions is the size divided by the length of a record, 2400 bytes: a topic
    // of 7200 bytes has 3. The message repeats it, once as imported and once as the total, since
    // the topic is new; the one arg(n) fills both places of %2.
    const int n = int(topic.size() / RegPre::RecordLength);
    QCOMPARE(
        QString::fromUtf8(run.out),
        QStringLiteral("%1.pre: %2 preguntas importadas; tiene %2 preguntas\n").arg(name).arg(n));
    // Comparing the full list of names also shows that neither the export nor the import left a
    // temporary copy behind.
    QCOMPARE(entries(folder), (QStringList{name + ".csv", name + ".pre"}));
}

void TestTemarioCli::exportKeepsToWhatTheProgramSees() {
    // Whole records only, with a warning for the stray tail; semicolons when asked.
    ProgramFolder folder;
    // Two whole records and five loose bytes. The fields are chosen for the quoting: one holds the
    // separator asked for, one holds quotes and one a CR LF.
    folder.writeBytes("Tema.pre", record("¿Uno?", "Sí; claro", "No", "\"Nunca\"") +
                                      record("Dos\r\nlíneas", "b", "c", "d") + "zzzzz");
    const TemarioRun run = runTemario({"exportar", "Tema.pre", "--separador", ";"}, folder.path());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QStringLiteral("trasvelo-temario: aviso: Tema.pre tiene una cola suelta de 5 "
                                     "bytes, que no se exporta\n"));
    // The header is written bare and every cell of the questions in quotes, with inner quotes
    // doubled, so "Nunca" becomes """Nunca""". A CR LF stored in a field comes out as a lone LF
    // inside its cell, while rows end in CR LF. The five stray bytes appear nowhere.
    QCOMPARE(run.out, QByteArray("\xEF\xBB\xBF") + // the byte-order mark first
                          QStringLiteral("pregunta;correcta;incorrecta1;incorrecta2\r\n"
                                         "\"¿Uno?\";\"Sí; claro\";\"No\";\"\"\"Nunca\"\"\"\r\n"
                                         "\"Dos\nlíneas\";\"b\";\"c\";\"d\"\r\n")
                              .toUtf8());
}

// Each row pairs a CSV with the exact messages expected before Refused. Some byte strings are
// split in two right after a \x escape: the "d" of "dos" is a hexadecimal digit, and without the
// split the compiler would read it as part of the escape.
void TestTemarioCli::badRowsAreAllReportedAndNothingIsWritten_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("messages");
    const QString at = QStringLiteral("%1, línea %2, columna %3: %4\n");
    const QByteArray header = "pregunta,correcta,incorrecta1,incorrecta2\r\n";
    // Builds one report line for entrada.csv, with the text filled in last. Lines count from 1 and
    // include the header. For a wrong number of cells the column is where the row departs from
    // four: "a,b" is reported at column 3, the first one missing, and "a,b,c,d,e" at column 5, the
    // first one too many.
    auto line = [at](int l, int c, const QString& text) {
        return at.arg(QStringLiteral("entrada.csv")).arg(l).arg(c).arg(text);
    };
    // Rows whose cells are wrong with either separator: the problems with the likelier one,
    // then the advice to name the separator.
    QTest::newRow("three fields") << QByteArray("a,b,c\r\n")
                                  << line(1, 4, "la fila tiene 3 campos y debe tener 4") +
                                         unclear(",");
    QTest::newRow("five fields") << header + "a,b,c,d,e\r\n"
                                 << line(2, 5, "la fila tiene 5 campos y debe tener 4") +
                                        unclear(",");
    QTest::newRow("one field") << header + "sola\r\n"
                               << line(2, 2, "la fila tiene 1 campo y debe tener 4") + unclear(",");
    QTest::newRow("text after closing quotes")
        << header + "\"a\"b,b,c,d\r\n"
        << line(2, 1,
                "comillas mal puestas: una celda entre comillas acaba en ellas, y unas "
                "comillas dentro se escriben dobles (\"\")") +
               unclear(",");
    QTest::newRow("quotes left open")
        << header + "a,b,c,\"d\r\nmás\r\n"
        << line(2, 4, "unas comillas abiertas no se cierran") + unclear(",");
    QTest::newRow("every bad row, good ones between")
        << header + "bien,b,c,d\r\na,b\r\n\r\nbien,b,c,d\r\n,b,c,d\r\n"
        << line(3, 3, "la fila tiene 2 campos y debe tener 4") +
               line(6, 1, "la pregunta está en blanco") + unclear(",");
    // Rows of four cells with bad contents: the separator and the header are said first.
    const QString headerSaid = said("entrada.csv", ",", headerRow(1, ExportHeader));
    // One byte over the 600 that a field holds. From here on the rows do have four cells, so the
    // separator is settled and the message starts with the separator and header notice instead of
    // ending with unclear().
    QTest::newRow("601 bytes") << header + "a,b," + QByteArray(601, 'x') + ",d\r\n"
                               << headerSaid + line(2, 3, "el texto ocupa 601 bytes y caben 600");
    // Past 16 KiB a cell is not measured, and the reading stops there, whether it ends on
    // the piece of the input it was read in or runs on.
    QTest::newRow("a cell of 20 KB, and rows after it")
        << header + "a,b," + QByteArray(20000, 'x') + ",d\r\n,b,c,d\r\n"
        << headerSaid + line(2, 3,
                             "la celda pasa de 16384 bytes, y un campo guarda 600 caracteres; no "
                             "se lee más");
    // A line break takes two bytes in the topic whatever it is in the CSV: 299 + 2 + 300 = 601.
    // The cell itself holds only 600 bytes, so measuring the text before converting the break
    // would let it through.
    QTest::newRow("a line break is two bytes")
        << header + "a,b,c,\"" + QByteArray(299, 'x') + "\n" + QByteArray(300, 'x') + "\"\r\n"
        << headerSaid + line(2, 4, "el texto ocupa 601 bytes y caben 600");
    QTest::newRow("snowman on the second line of a cell")
        << header + "a,b,\"uno\ndos \xE2\x98\x83\",d\r\n"
        << headerSaid + line(3, 3,
                             "el carácter «☃» (U+2603) no existe en Windows-1252, la página de "
                             "códigos de los temarios");
    // A paragraph or line separator is a line break of the field but no line of the file,
    // as an editor numbers its lines (only CR, LF and CR LF end one).
    QTest::newRow("snowman after separators of paragraphs and lines")
        << header + "a,\"uno\xE2\x80\xA9"
                    "dos\xE2\x80\xA8"
                    "tres\ndos \xE2\x98\x83\",c,d\r\n"
        << headerSaid + line(3, 2,
                             "el carácter «☃» (U+2603) no existe en Windows-1252, la página de "
                             "códigos de los temarios");
    // This character lies outside the 16-bit range and takes two units in a QString. The message
    // must show it whole with its single code point, U+1F600, and not report half of the pair.
    QTest::newRow("emoji") << header + "\xF0\x9F\x98\x80,b,c,d\r\n"
                           << headerSaid + line(2, 1,
                                                "el carácter «😀» (U+1F600) no existe en "
                                                "Windows-1252, la página de códigos de los "
                                                "temarios");
    QTest::newRow("empty question") << header + ",b,c,d\r\n"
                                    << headerSaid + line(2, 1, "la pregunta está en blanco");
    // Spaces and a line break alone count as blank just as an empty cell does. The other three
    // cells are filled, so the row is not skipped as an empty one but reported.
    QTest::newRow("blank question") << header + "\"  \n \",b,c,d\r\n"
                                    << headerSaid + line(2, 1, "la pregunta está en blanco");
}

void TestTemarioCli::badRowsAreAllReportedAndNothingIsWritten() {
    QFETCH(QByteArray, csv);
    QFETCH(QString, messages);
    ProgramFolder folder;
    folder.writeBytes("entrada.csv", csv);
    const TemarioRun run =
        runTemario({"importar", "entrada.csv", "Nuevo", "--carpeta", folder.path()}, folder.path());
    QCOMPARE(run.err, messages + Refused);
    QCOMPARE(run.code, 1);
    QCOMPARE(run.out, QByteArray());
    // Nothing may appear beside the CSV: neither the topic Nuevo.pre nor a temporary file, even
    // where some of the rows were good.
    QCOMPARE(entries(folder), QStringList{"entrada.csv"});

    // Added to an existing topic, the same: the topic keeps its bytes.
    const QByteArray topic = record("Una", "b", "c", "d");
    folder.writeBytes("Nuevo.pre", topic);
    const TemarioRun adding =
        runTemario({"importar", "entrada.csv", "Nuevo", "--carpeta", folder.path(), "--añadir"},
                   folder.path());
    // The messages are the same to the letter with --añadir, so the checks of the rows do not
    // depend on whether the topic exists. The good rows among the bad ones must not be added
    // either, which the comparison of the topic's bytes shows.
    QCOMPARE(adding.err, messages + Refused);
    QCOMPARE(adding.code, 1);
    QCOMPARE(folder.readBytes("Nuevo.pre"), topic);
    QCOMPARE(entries(folder), (QStringList{"Nuevo.pre", "entrada.csv"}));
}

void TestTemarioCli::spanishSpreadsheet() {
    // As a spreadsheet in Spanish saves it: semicolons, Windows-1252, a cell of two lines,
    // and empty rows at the end.
    ProgramFolder folder;
    // cp1252::encode turns the text into single bytes, which for these accented letters are not
    // valid UTF-8; that is what makes the program fall back to Windows-1252. The two rows of
    // semicolons alone are skipped without a report, as the count of 2 questions further down
    // confirms.
    folder.writeBytes("hoja.csv", cp1252::encode(QStringLiteral(
                                      "Pregunta;Correcta;Incorrecta 1;Incorrecta 2\r\n"
                                      "¿Qué río pasa por Zaragoza?;El Ebro;El Tajo;\"El Duero,\r\n"
                                      "o el Miño\"\r\n"
                                      "¿Cuánto es 1 €?;100 céntimos;10 céntimos;1.000 céntimos\r\n"
                                      ";;;\r\n;;;\r\n")));
    // "í" is not a letter a topic name may have: the name is given without its accent.
    const TemarioRun ok = import(folder, "hoja.csv", "Geografía de España");
    // Three notices in a fixed order: the changed name, the encoding, and last the separator with
    // the header. The first quotes the name as typed and as stored; the "ñ" stays, because topic
    // names may have it.
    QCOMPARE(ok.err,
             "trasvelo-temario: el nombre «Geografía de España» lleva acentos, que un "
             "nombre de temario no tiene: el temario es «Geografia de España»\n"
             "trasvelo-temario: " +
                 folder.file("hoja.csv") + ": no es UTF-8 y se lee como Windows-1252\n" +
                 said(folder.file("hoja.csv"), ";",
                      headerRow(1, {"Pregunta", "Correcta", "Incorrecta 1", "Incorrecta 2"})));
    QCOMPARE(ok.code, 0);
    QCOMPARE(
        QString::fromUtf8(ok.out),
        QStringLiteral("Geografia de España.pre: 2 preguntas importadas; tiene 2 preguntas\n"));
    QCOMPARE(folder.readBytes("Geografia de España.pre"),
             record("¿Qué río pasa por Zaragoza?", "El Ebro", "El Tajo", "El Duero,\r\no el Miño") +
                 record("¿Cuánto es 1 €?", "100 céntimos", "10 céntimos", "1.000 céntimos"));
    // The stored bytes are looked at directly here, so these two checks do not rest on record()
    // and the program encoding text in the same way.
    const QByteArray stored = folder.readBytes("Geografia de España.pre");
    QCOMPARE(stored.at(0), '\xBF'); // "¿"
    // The fourth field begins after three fields of 600 bytes, at 1800. "El Duero," takes 9 bytes,
    // so the line break of the cell must be the two bytes at 1809.
    QCOMPARE(stored.mid(1800 + 9, 2), QByteArray("\r\n"));
}

void TestTemarioCli::separatorAndEncoding_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("firstRow"); // what is said of it
    QTest::addColumn<QByteArray>("topic");
    QTest::addColumn<bool>("windows1252"); // said on the standard error
    // Several rows expect this same record from different encodings and separators: what reaches
    // the topic must not depend on how the CSV was saved.
    const QByteArray one = record("¿Sí, o no?", "Sí", "No", "Quizá");
    QTest::newRow("UTF-8 with a byte-order mark, commas, header")
        << QByteArray("\xEF\xBB\xBFpregunta,correcta,incorrecta1,incorrecta2\n"
                      "\"\xC2\xBFS\xC3\xAD, o no?\",S\xC3\xAD,No,Quiz\xC3\xA1\n")
        << QStringList{} << "," << headerRow(1, ExportHeader) << one << false;
    // There is no line break after the last cell either, so the end of the input has to close the
    // row.
    QTest::newRow("UTF-8 without a mark or header")
        << QByteArray("\"\xC2\xBFS\xC3\xAD, o no?\",S\xC3\xAD,No,Quiz\xC3\xA1") << QStringList{}
        << "," << firstQuestion(1, "¿Sí, o no?") << one << false;
    // The comma in the question is not quoted. Split at commas the row has 2 cells, and at
    // semicolons 4, so the semicolon is found without being named.
    QTest::newRow("Windows-1252, semicolons")
        << QByteArray("\xBFS\xED, o no?;S\xED;No;Quiz\xE1\r\n") << QStringList{} << ";"
        << firstQuestion(1, "¿Sí, o no?") << one << true;
    // The first cell holds four commas, so commas would give 5 cells and semicolons give 4. The
    // option must be obeyed and the commas stay in the question.
    QTest::newRow("semicolons forced over a row of commas")
        << QByteArray("a, b, c, d, e;S\xED;No;Quiz\xE1\r\n") << QStringList{"--separador", ";"}
        << ";" << firstQuestion(1, "a, b, c, d, e") << record("a, b, c, d, e", "Sí", "No", "Quizá")
        << true;
    QTest::newRow("commas forced where both would do")
        << QByteArray("a;b,c;d,e;f,g;h\r\n") << QStringList{"--separador", ","} << ","
        << firstQuestion(1, "a;b") << record("a;b", "c;d", "e;f", "g;h") << false;
    // The tab is named with the word "tab", both in the option and in the notice, since the
    // character itself could not be seen there. Without the option it is not tried, as the row
    // "neither: tabs not named" of separatorAndHeaderChoice shows.
    QTest::newRow("tabs") << QByteArray("\xBFS\xED, o no?\tS\xED\tNo\tQuiz\xE1\r\n")
                          << QStringList{"--separador", "tab"} << "tab"
                          << firstQuestion(1, "¿Sí, o no?") << one << true;
    // The notice shows the first cell with the spaces on both sides, but the topic is compared
    // with the record of " a". The leading space must be stored; the trailing one makes no
    // difference to the bytes of a field.
    QTest::newRow("spaces around cells are kept")
        << QByteArray(" a , b ,c,d\n") << QStringList{} << "," << firstQuestion(1, " a ")
        << record(" a", " b", "c", "d") << false;
    // A CR outside quotes ends the row, and one inside them belongs to the cell. The latter is
    // stored as CR LF, so the third wrong answer is "x", the two bytes of a break, and "y".
    QTest::newRow("lone CR rows and line breaks")
        << QByteArray("a,b,c,\"x\ry\"\rb,c,d,e") << QStringList{} << "," << firstQuestion(1, "a")
        << record("a", "b", "c", "x\r\ny") + record("b", "c", "d", "e") << false;
    // The notice has to fit on one line: the CR LF becomes a single space and the text is cut
    // after 40 characters, at "en un", with an ellipsis. The cut is for the notice alone; the
    // topic receives the whole question with its break.
    QTest::newRow("a long first question is cut where it is said")
        << QByteArray("\"Una pregunta\r\nmuy larga que no cabe en una l\xC3\xAD"
                      "nea del aviso\",b,c,d\r\n")
        << QStringList{} << "," << firstQuestion(1, "Una pregunta muy larga que no cabe en un…")
        << record("Una pregunta\r\nmuy larga que no cabe en una línea del aviso", "b", "c", "d")
        << false;
    // A line separator (U+2028) is a line break as well: one line where it is said.
    QTest::newRow("a line separator in the first question")
        << QByteArray("\"Una\xE2\x80\xA8"
                      "dos\",b,c,d\r\n")
        << QStringList{} << "," << firstQuestion(1, "Una dos")
        << record("Una\r\ndos", "b", "c", "d") << false;
}

void TestTemarioCli::separatorAndEncoding() {
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, options);
    QFETCH(QString, separator);
    QFETCH(QString, firstRow);
    QFETCH(QByteArray, topic);
    QFETCH(bool, windows1252);
    ProgramFolder folder;
    folder.writeBytes("entrada.csv", csv);
    const TemarioRun run = importHere(folder, options);
    // The encoding notice comes before the one on the separator, and only if the input was not
    // UTF-8. Comparing the whole standard error also makes sure that nothing is said about the
    // encoding in the other rows.
    QCOMPARE(run.err, (windows1252 ? QStringLiteral("trasvelo-temario: entrada.csv: no es UTF-8 y "
                                                    "se lee como Windows-1252\n")
                                   : QString()) +
                          said("entrada.csv", separator, firstRow));
    QCOMPARE(run.code, 0);
    QCOMPARE(folder.readBytes("Tema.pre"), topic);
}

// Without --separador the separator is the one of ',' and ';' that gives every row that is
// not blank its four cells; the first of those rows is a header when its cells are header
// words. Both are said on the standard error.
void TestTemarioCli::separatorAndHeaderChoice_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QByteArray>("topic"); // empty: none is written
    const QString nothing = Refused;
    // With both separators fitting there are no bad rows to list, so the message is only this
    // advice. Nothing is guessed: taking the wrong one would store answers cut at their decimal
    // commas.
    const QString both =
        QStringLiteral("trasvelo-temario: entrada.csv: cada fila tiene 4 campos tanto con «,» "
                       "como con «;»; indique el separador con --separador «,» o --separador "
                       "«;»\n");
    const QStringList captions{"Pregunta", "Respuesta correcta", "Respuesta falsa uno",
                               "Respuesta falsa dos"};
    // The texts of these rows go to the program as UTF-8, so no notice of the encoding is
    // expected. The one row meant to be Windows-1252 is written as a QByteArray with its own
    // escapes.
    auto csv = [](const QString& text) { return text.toUtf8(); };

    QTest::newRow("commas") << csv("a,b,c,d\r\ne,f,g,h\r\n") << 0
                            << said("entrada.csv", ",", firstQuestion(1, "a"))
                            << record("a", "b", "c", "d") + record("e", "f", "g", "h");
    QTest::newRow("semicolons") << csv("a;b;c;d\r\n") << 0
                                << said("entrada.csv", ";", firstQuestion(1, "a"))
                                << record("a", "b", "c", "d");
    // Decimal commas: a lone row splits into four cells either way, so nothing is taken.
    QTest::newRow("decimal commas, one row: both do")
        << csv("¿Cuánto es la mitad de 5?;2,5;2,25;3,5\r\n") << 1 << both + nothing << QByteArray();
    // The first row gives four cells either way, as in the case above. The second has a single
    // comma, so commas split it into 2 cells and semicolons into 4: all the rows together decide,
    // not the first alone.
    QTest::newRow("decimal commas, a second row decides")
        << csv("¿Cuánto es la mitad de 5?;2,5;2,25;3,5\r\n¿Y el doble de 1,5?;3;2;4\r\n") << 0
        << said("entrada.csv", ";", firstQuestion(1, "¿Cuánto es la mitad de 5?"))
        << record("¿Cuánto es la mitad de 5?", "2,5", "2,25", "3,5") +
               record("¿Y el doble de 1,5?", "3", "2", "4");
    // There are seven commas and three semicolons in the row, so commas give 8 cells and
    // semicolons 4. Choosing the more frequent character would be wrong here; it is the number of
    // cells that counts.
    QTest::newRow("decimal commas outnumber the semicolons")
        << csv("Precios: 1,5, 2,5 y 3,5;3,5;2,5;1,5\r\n") << 0
        << said("entrada.csv", ";", firstQuestion(1, "Precios: 1,5, 2,5 y 3,5"))
        << record("Precios: 1,5, 2,5 y 3,5", "3,5", "2,5", "1,5");
    // Semicolons inside quotes are text when the comma separates. With the semicolon as separator
    // the closing quotes would be followed by a comma and more text, which is not a well-formed
    // cell.
    QTest::newRow("quoted cells hold semicolons")
        << csv("\"Uno; dos\",b,c,d\r\n\"Tres; cuatro\",f,g,h\r\n") << 0
        << said("entrada.csv", ",", firstQuestion(1, "Uno; dos"))
        << record("Uno; dos", "b", "c", "d") + record("Tres; cuatro", "f", "g", "h");
    QTest::newRow("quoted cells hold decimal commas")
        << csv("\"¿Mitad de 5?\";\"2,5\";\"2,25\";\"3,5\"\r\n") << 0
        << said("entrada.csv", ";", firstQuestion(1, "¿Mitad de 5?"))
        << record("¿Mitad de 5?", "2,5", "2,25", "3,5");
    // Commas give 4 cells and then 1, semicolons 1 and then 4. No separator suits both rows, and
    // since each has one good row the problems are listed with the comma, which wins the tie.
    QTest::newRow("neither: rows split each their own way")
        << csv("a,b,c,d\r\ne;f;g;h\r\n") << 1
        << "entrada.csv, línea 2, columna 2: la fila tiene 1 campo y debe tener 4\n" +
               unclear(",") + nothing
        << QByteArray();
    QTest::newRow("neither: tabs not named")
        << csv("a\tb\tc\td\r\n") << 1
        << "entrada.csv, línea 1, columna 2: la fila tiene 1 campo y debe tener 4\n" +
               unclear(",") + nothing
        << QByteArray();
    QTest::newRow("neither: the likelier is the one with more rows of four")
        << csv("1,5, 2,5, 3,5;a;b;c\r\ne;f;g;h;i\r\nj;k;l;m\r\n") << 1
        << "entrada.csv, línea 2, columna 5: la fila tiene 5 campos y debe tener 4\n" +
               unclear(";") + nothing
        << QByteArray();

    QTest::newRow("header: the export's words, then decimal commas")
        << csv("pregunta;correcta;incorrecta1;incorrecta2\r\n¿Mitad de 5?;2,5;2,25;3,5\r\n") << 0
        << said("entrada.csv", ";", headerRow(1, ExportHeader))
        << record("¿Mitad de 5?", "2,5", "2,25", "3,5");
    // A header copied from the captions of the main window is recognised as well as the export's
    // own words. The notice repeats the cells as the file has them, not in a normal form.
    QTest::newRow("header: the main window's captions")
        << csv("Pregunta;Respuesta correcta;Respuesta falsa uno;Respuesta falsa dos\r\n"
               "¿Capital de Francia?;París;Roma;Lyon\r\n")
        << 0 << said("entrada.csv", ";", headerRow(1, captions))
        << record("¿Capital de Francia?", "París", "Roma", "Lyon");
    QTest::newRow("header: the captions with their numbers")
        << csv("1-Pregunta,2-Respuesta correcta,3-Respuesta falsa uno,4-Respuesta falsa dos\r\n"
               "a,b,c,d\r\n")
        << 0
        << said("entrada.csv", ",",
                headerRow(1, {"1-Pregunta", "2-Respuesta correcta", "3-Respuesta falsa uno",
                              "4-Respuesta falsa dos"}))
        << record("a", "b", "c", "d");
    // Each cell is judged on its own, so words of both kinds may be mixed. Letter case, spaces
    // around and repeated spaces inside do not matter for recognising them, yet the notice keeps
    // them all.
    QTest::newRow("header: mixed words, capitals and spaces")
        << csv(" PREGUNTA , respuesta  CORRECTA ,Incorrecta 1,Respuesta falsa dos\r\na,b,c,d\r\n")
        << 0
        << said("entrada.csv", ",",
                headerRow(1, {" PREGUNTA ", " respuesta  CORRECTA ", "Incorrecta 1",
                              "Respuesta falsa dos"}))
        << record("a", "b", "c", "d");
    QTest::newRow("header: spaces inside the words")
        << csv("pregunta,correcta,incorrecta 1,Incorrecta\t2\na,b,c,d\n") << 0
        << said("entrada.csv", ",",
                headerRow(1, {"pregunta", "correcta", "incorrecta 1", "Incorrecta\t2"}))
        << record("a", "b", "c", "d");
    // The first two lines are blank rows, one of separators and one empty. The header is the first
    // row that is not blank, wherever it stands, and is said with its true line number, 3.
    QTest::newRow("header: quoted, Windows-1252, after blank rows")
        << QByteArray(";;;\r\n\r\n\"pregunta\";\"correcta\";\"incorrecta1\";\"incorrecta2\"\r\n"
                      "S\xED;b;c;d\r\n")
        << 0
        << "trasvelo-temario: entrada.csv: no es UTF-8 y se lee como Windows-1252\n" +
               said("entrada.csv", ";", headerRow(3, ExportHeader))
        << record("Sí", "b", "c", "d");
    // A header settles the separator, so that notice is still given before the failure. With no
    // question to store the import ends with code 1 and makes no topic, instead of an empty one.
    QTest::newRow("header only") << csv("pregunta;correcta;incorrecta1;incorrecta2\r\n") << 1
                                 << said("entrada.csv", ";", headerRow(1, ExportHeader)) +
                                        "trasvelo-temario: entrada.csv no tiene preguntas; no "
                                        "se ha escrito nada\n"
                                 << QByteArray();
    // No row is left to settle a separator or to be shown as the first, so the usual notice is
    // missing and only the lack of questions is said.
    QTest::newRow("blank rows only") << csv(";;;\r\n;;;\r\n") << 1
                                     << QStringLiteral("trasvelo-temario: entrada.csv no tiene "
                                                       "preguntas; no se ha escrito nada\n")
                                     << QByteArray();
    // A header is header words and nothing else: a first question that happens to be
    // "Pregunta" is a question.
    QTest::newRow("no header: a first question called Pregunta")
        << csv("Pregunta,Sí,No,Quizá\r\nOtra,b,c,d\r\n") << 0
        << said("entrada.csv", ",", firstQuestion(1, "Pregunta"))
        << record("Pregunta", "Sí", "No", "Quizá") + record("Otra", "b", "c", "d");
    // All four cells must be header words. With "Otra" in the last one the row is a question, and
    // dropping it would lose data without the user having asked for it.
    QTest::newRow("no header: three header words and an answer")
        << csv("pregunta,correcta,incorrecta1,Otra\r\n") << 0
        << said("entrada.csv", ",", firstQuestion(1, "pregunta"))
        << record("pregunta", "correcta", "incorrecta1", "Otra");
    // The four cells are captions, but the first two have changed places. Each word counts only in
    // its own column, so the row is imported as a question.
    QTest::newRow("no header: captions in the wrong columns")
        << csv("Respuesta correcta;Pregunta;Respuesta falsa uno;Respuesta falsa dos\r\n") << 0
        << said("entrada.csv", ";", firstQuestion(1, "Respuesta correcta"))
        << record("Respuesta correcta", "Pregunta", "Respuesta falsa uno", "Respuesta falsa dos");
}

void TestTemarioCli::separatorAndHeaderChoice() {
    QFETCH(QByteArray, csv);
    QFETCH(int, code);
    QFETCH(QString, err);
    QFETCH(QByteArray, topic);
    ProgramFolder folder;
    folder.writeBytes("entrada.csv", csv);
    const TemarioRun run = importHere(folder);
    QCOMPARE(run.err, err);
    QCOMPARE(run.code, code);
    // An empty expected topic means that the import was refused; then the folder must hold only
    // the CSV and the standard output must be empty. Otherwise the notice on the standard error
    // goes together with a written topic.
    if (topic.isEmpty()) {
        QCOMPARE(entries(folder), QStringList{"entrada.csv"});
        QCOMPARE(run.out, QByteArray());
    } else {
        QCOMPARE(folder.readBytes("Tema.pre"), topic);
    }
}

void TestTemarioCli::namesFollowTheMainWindowsRule_data() {
    QTest::addColumn<QString>("typed");
    // The expected file name serves as the verdict too: an empty one means exit code 2 and no
    // file.
    QTest::addColumn<QString>("fileName"); // "" when refused
    QTest::newRow("spaces around") << "  Historia  "
                                   << "Historia.pre";
    QTest::newRow("ñ and inner spaces") << "Historia de España"
                                        << "Historia de España.pre";
    // This row and the next stand on both sides of the limit: 40 letters are accepted and 41
    // refused. The ".pre" is added by the program and does not count towards the 40.
    QTest::newRow("40 letters") << QString(40, 'a') << QString(40, 'a') + ".pre";
    QTest::newRow("41 letters") << QString(41, 'a') << QString();
    // A name typed with accents is given them dropped, with a notice.
    QTest::newRow("accent") << "Matemáticas"
                            << "Matematicas.pre";
    QTest::newRow("diaeresis") << "Pingüino"
                               << "Pinguino.pre";
    // A name that has to be changed for its accents also gets its number in words. The next row
    // has a digit and no accent, and is refused as it stands.
    QTest::newRow("accents and a number") << "Matemáticas 1"
                                          << "Matematicas uno.pre";
    QTest::newRow("digit") << "Tema 1" << QString();
    QTest::newRow("hyphen") << "Tema-uno" << QString();
    // The dot is not among the characters allowed, so the extension is refused and not quietly
    // removed. The same rule stops the path of the next row, which would otherwise lead out of the
    // folder.
    QTest::newRow("with .pre") << "Historia.pre" << QString();
    QTest::newRow("a path") << "../Historia" << QString();
    QTest::newRow("spaces only") << "   " << QString();
}

void TestTemarioCli::namesFollowTheMainWindowsRule() {
    QFETCH(QString, typed);
    QFETCH(QString, fileName);
    ProgramFolder folder;
    folder.writeBytes("entrada.csv", "a,b,c,d\n");
    const TemarioRun run = import(folder, "entrada.csv", typed);
    if (fileName.isEmpty()) {
        QCOMPARE(run.code, 2);
        QCOMPARE(run.err,
                 QStringLiteral("trasvelo-temario: nombre de temario no válido: «%1»; se admiten "
                                "de 1 a 40 letras (A-Z, a-z, ñ, Ñ) y espacios, sin «.pre»\n")
                     .arg(typed));
        QCOMPARE(entries(folder), QStringList{"entrada.csv"});
    } else {
        QCOMPARE(run.code, 0);
        QCOMPARE(folder.readBytes(fileName), record("a", "b", "c", "d"));
        // The notice is expected only where the stored name differs from the typed one by more
        // than the spaces around it: "  Historia  " is trimmed without the change being checked
        // for, "Pingüino" is not. chopped(4) takes off ".pre".
        const QString name = fileName.chopped(4);
        if (name != typed.trimmed())
            QVERIFY2(run.err.startsWith(QStringLiteral("trasvelo-temario: el nombre «%1» lleva "
                                                       "acentos, que un nombre de temario no "
                                                       "tiene: el temario es «%2»\n")
                                            .arg(typed, name)),
                     qPrintable(run.err));
    }
}

void TestTemarioCli::addingUpToTheLimit_data() {
    // -1 leaves the folder without the topic, so --añadir has to create it; from 0 up a numbered
    // topic with that many questions is made first.
    QTest::addColumn<int>("before"); // -1: no topic yet
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("120 + 5 = 125") << 120 << QByteArray() << 5 << true;
    QTest::newRow("121 + 5 = 126") << 121 << QByteArray() << 5 << false;
    QTest::newRow("125 + 1") << 125 << QByteArray() << 1 << false;
    QTest::newRow("none + 125") << -1 << QByteArray() << 125 << true;
    QTest::newRow("none + 126") << -1 << QByteArray() << 126 << false;
    // The loose bytes after the last whole record are dropped. Were they kept, the new record
    // would begin at 4900 instead of 4800 and would not be read from where a record starts.
    QTest::newRow("stray tail goes") << 2 << QByteArray(100, 'z') << 1 << true;
}

void TestTemarioCli::addingUpToTheLimit() {
    QFETCH(int, before);
    QFETCH(QByteArray, tail);
    QFETCH(int, added);
    QFETCH(bool, accepted);
    ProgramFolder folder;
    QByteArray csv;
    QByteArray newRecords;
    // The CSV and the records expected from it are built side by side, so the order of the
    // questions is checked as well as their number.
    for (int i = 1; i <= added; ++i) {
        csv += QStringLiteral("Nueva %1,b,c,d\r\n").arg(i).toUtf8();
        newRecords += record(QStringLiteral("Nueva %1").arg(i), "b", "c", "d");
    }
    folder.writeBytes("nuevas.csv", csv);
    if (before >= 0) {
        folder.writeNumberedTopic("Historia.pre", before);
        folder.writeBytes("Historia.pre", folder.readBytes("Historia.pre") + tail);
        // Sets permissions that a newly created file would not be likely to have, so that the
        // later check can tell whether adding keeps those of the topic.
        QFile::setPermissions(folder.file("Historia.pre"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    const QByteArray old = before >= 0 ? folder.readBytes("Historia.pre") : QByteArray();
    // The name is typed in small letters on purpose. If Historia.pre exists the questions must go
    // into it, whatever the case of the letters; if not, a new historia.pre is made as typed.
    const TemarioRun run = import(folder, "nuevas.csv", "historia", {"--añadir"});
    const QString stored = before >= 0 ? "Historia.pre" : "historia.pre";
    const QString notice = said(folder.file("nuevas.csv"), ",", firstQuestion(1, "Nueva 1"));
    if (accepted) {
        QCOMPARE(run.err, notice);
        QCOMPARE(run.code, 0);
        // `old` includes the stray tail, so that is cut off before the new records are joined on.
        // With 2 questions and 100 loose bytes, 4900 - 100 leaves 4800 bytes, followed by the new
        // record.
        QCOMPARE(folder.readBytes(stored), old.left(old.size() - tail.size()) + newRecords);
        // Qt reports the rights of the current user beside those of the owner, so the User flags
        // are expected although only the Owner ones were set.
        if (before >= 0)
            QCOMPARE(QFile::permissions(folder.file(stored)),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                         QFile::ReadGroup);
    } else {
        QCOMPARE(run.code, 1);
        // The limit of 125 is on the total. An existing topic is named with its count and what
        // would be added, as in 121 and 5; without one the blame is on the CSV, which alone has
        // more than fits.
        const QString limit =
            before >= 0
                ? QStringLiteral("trasvelo-temario: Historia.pre tiene %1 preguntas; con %2 "
                                 "más pasaría de 125; no se ha escrito nada\n")
                      .arg(before)
                      .arg(added)
                : QStringLiteral("trasvelo-temario: %1 tiene %2 preguntas y con --añadir "
                                 "caben 125; no se ha escrito nada\n")
                      .arg(folder.file("nuevas.csv"))
                      .arg(added);
        QCOMPARE(run.err, notice + limit);
        QCOMPARE(folder.readBytes("Historia.pre"), old.isEmpty() ? QByteArray() : old);
        // A refusal must not create a second topic that differs from the first in its capitals
        // only, nor any topic where there was none.
        QCOMPARE(folder.exists("historia.pre"), false);
    }
    // A temporary copy would carry the program's name in its own. None may remain, whether the
    // import was accepted or refused.
    QVERIFY(!entries(folder).join(' ').contains("trasvelo-temario"));
}

void TestTemarioCli::aFileInTheWayIsNeverOverwritten_data() {
    // The last character says what to put in the way: "/" makes a folder and "@" a symbolic link
    // to nothing, and without either it is an ordinary topic. The mark is removed before the name
    // is used.
    QTest::addColumn<QString>("inTheWay");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("read"); // the file was read before the refusal
    // An existing topic is refused before the file is read, so nothing of it is said first.
    QTest::newRow("same name") << "Historia.pre"
                               << "trasvelo-temario: ya existe el temario Historia.pre y no se "
                                  "reemplaza; --añadir pone las preguntas a continuación de las "
                                  "suyas\n"
                               << false;
    QTest::newRow("other letter case")
        << "HISTORIA.PRE"
        << "trasvelo-temario: ya existe el temario HISTORIA.PRE y no se reemplaza; --añadir pone "
           "las preguntas a continuación de las suyas\n"
        << false;
    // A folder is not a topic, so the early refusal does not apply. The CSV is read and its notice
    // given, and only the writing finds the name taken, which is why `read` is true here and for
    // the link.
    QTest::newRow("a folder") << "Historia.pre/"
                              << "trasvelo-temario: no se ha escrito Historia.pre: ya existe\n"
                              << true;
    QTest::newRow("a dangling link")
        << "Historia.pre@"
        << "trasvelo-temario: no se ha escrito Historia.pre: ya existe\n"
        << true;
}

void TestTemarioCli::aFileInTheWayIsNeverOverwritten() {
    QFETCH(QString, inTheWay);
    QFETCH(QString, message);
    QFETCH(bool, read);
    ProgramFolder folder;
    folder.writeBytes("entrada.csv", "a,b,c,d\n");
    const QByteArray old = record("Vieja", "b", "c", "d");
    QString name = inTheWay;
    if (name.endsWith('/')) {
        name.chop(1);
        QVERIFY(QDir(folder.path()).mkdir(name));
    } else if (name.endsWith('@')) {
        name.chop(1);
        // The target does not exist, so a test that follows the link would find the name free. The
        // import must refuse all the same, and not write through the link or replace it.
        QVERIFY(QFile::link(folder.file("no-existe"), folder.file(name)));
    } else {
        folder.writeBytes(name, old);
    }
    const QStringList before = entries(folder);
    const TemarioRun run = import(folder, "entrada.csv", "Historia");
    QCOMPARE(run.err,
             (read ? said(folder.file("entrada.csv"), ",", firstQuestion(1, "a")) : QString()) +
                 message);
    QCOMPARE(run.code, 1);
    // Both the obstacle and the absence of anything new are checked through the list of names. The
    // bytes can be compared only for an ordinary file, hence the condition that follows.
    QCOMPARE(entries(folder), before);
    if (!inTheWay.endsWith('/') && !inTheWay.endsWith('@'))
        QCOMPARE(folder.readBytes(name), old);

    // Nor is a CSV file in the way of an export.
    folder.writeBytes("salida.csv", "mío");
    folder.writeBytes("Tema.pre", old);
    const TemarioRun exported =
        runTemario({"exportar", folder.file("Tema.pre"), "-o", folder.file("salida.csv")});
    QCOMPARE(exported.code, 1);
    QCOMPARE(exported.err, QStringLiteral("trasvelo-temario: no se escribe %1: ya existe\n")
                               .arg(folder.file("salida.csv")));
    QCOMPARE(folder.readBytes("salida.csv"), QByteArray("mío"));
}

// The main window keeps a topic without any write permission from every change, even by
// an administrator (the tests run as root, whom the permissions alone would not stop).
void TestTemarioCli::aReadOnlyTopicIsNeverExtended_data() {
    // The values are octal modes as chmod takes them. The rule under test is about any write
    // permission at all and not about the owner's: 0464 lets only the group write, and that is
    // enough to be accepted.
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("read by all") << 0444 << false;
    QTest::newRow("read by the owner") << 0400 << false;
    QTest::newRow("no permissions") << 0000 << false;
    QTest::newRow("written by the group only") << 0464 << true;
}

void TestTemarioCli::aReadOnlyTopicIsNeverExtended() {
    QFETCH(int, permissions);
    QFETCH(bool, accepted);
    ProgramFolder folder;
    folder.writeBytes("nuevas.csv", "Nueva,b,c,d\n");
    folder.writeNumberedTopic("Historia.pre", 2);
    const QByteArray old = folder.readBytes("Historia.pre");
    const QByteArray path = QFile::encodeName(folder.file("Historia.pre"));
    // The mode is set with chmod directly so that the bits are exactly those of the row;
    // encodeName gives the path as the bytes the system call needs.
    QCOMPARE(::chmod(path.constData(), mode_t(permissions)), 0);
    const QStringList before = entries(folder);

    const TemarioRun run = import(folder, "nuevas.csv", "Historia", {"--añadir"});
    const QString notice = said(folder.file("nuevas.csv"), ",", firstQuestion(1, "Nueva"));

    struct stat after {};
    QCOMPARE(::stat(path.constData(), &after), 0);
    // The mask 07777 removes the type of the file from st_mode and leaves the permissions. They
    // must be unchanged in the accepted case as well, where the topic has been extended.
    QCOMPARE(int(after.st_mode & 07777), permissions);
    QCOMPARE(entries(folder), before);
    if (accepted) {
        QCOMPARE(run.err, notice);
        QCOMPARE(run.code, 0);
        QCOMPARE(folder.readBytes("Historia.pre"), old + record("Nueva", "b", "c", "d"));
    } else {
        // The notice on the CSV comes first: its rows are read before the topic is found to be
        // read-only. The refusal is told apart from a system error by its own text.
        QCOMPARE(run.err, notice + "trasvelo-temario: no se ha escrito Historia.pre: el "
                                   "temario es de solo lectura; no se ha tocado\n");
        QCOMPARE(run.code, 1);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(folder.readBytes("Historia.pre"), old);
    }
}

void TestTemarioCli::checkReports_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("report");
    const QByteArray good = record("P", "C", "F1", "F2");
    QTest::newRow("empty") << QByteArray() << ": 0 preguntas, correcto\n";
    QTest::newRow("sound") << good + good << ": 2 preguntas, correcto\n";
    // One record of 2400 bytes and one more make 2401. The whole question is still counted, but
    // the file is no longer "correcto" and the exit code changes with it.
    QTest::newRow("stray tail") << good + "x"
                                << ": 1 pregunta\n  cola suelta de 1 bytes tras la última pregunta "
                                   "completa (la longitud, 2401 bytes, no es múltiplo de 2400)\n";
    // One byte short of a record: there is no question at all and every byte belongs to the tail.
    // The spaces are not reported as blank fields, because only whole records are examined.
    QTest::newRow("less than a record")
        << QByteArray(2399, ' ')
        << ": 0 preguntas\n  cola suelta de 2399 bytes tras la última pregunta completa (la "
           "longitud, 2399 bytes, no es múltiplo de 2400)\n";
    // The second record lacks its question and its first wrong answer, and the third has only a
    // line break as its correct answer, which counts as blank. The report goes by field and not by
    // record, so number 2 appears in two separate lines.
    QTest::newRow("blank fields")
        << good + record("", "C", "", "F2") + record("P", "\r\n", "F1", "F2")
        << ": 3 preguntas\n  pregunta en blanco: n.º 2\n  respuesta correcta en blanco: n.º 3\n"
           "  respuesta incorrecta 1 en blanco: n.º 2\n";
    // Fields begin at 0, 600, 1200 and 1800 of each record, so one byte is in the first question
    // and the other two are in the third field of the second. The count is of bytes, 3, while the
    // list names each question once: 1 and 2.
    QByteArray unassigned = good + good;
    unassigned[5] = '\x81';
    unassigned[2400 + 1200] = '\x9D';
    unassigned[2400 + 1201] = '\x90';
    QTest::newRow("unassigned bytes")
        << unassigned
        << ": 2 preguntas\n  3 bytes sin carácter en Windows-1252 (0x81, 0x8D, 0x8F, 0x90 o "
           "0x9D): n.º 1, 2\n";
    // With twelve faulty questions the list stops after the tenth and gives the total instead.
    QByteArray blanks;
    for (int i = 0; i < 12; ++i)
        blanks += record("", "C", "F1", "F2");
    QTest::newRow("a long list is cut")
        << blanks
        << ": 12 preguntas\n  pregunta en blanco: n.º 1, 2, 3, 4, 5, 6, 7, 8, 9, "
           "10… (12 en total)\n";
}

void TestTemarioCli::checkReports() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, report);
    ProgramFolder folder;
    folder.writeBytes("Tema.pre", bytes);
    const TemarioRun run = runTemario({"comprobar", "Tema.pre"}, folder.path());
    QCOMPARE(QString::fromUtf8(run.out), "Tema.pre" + report);
    // The exit code expected is taken from the report itself: 0 if it has the word "correcto", 1
    // if not. "respuesta correcta" does not match, but a new message about a problem must avoid
    // that exact word.
    QCOMPARE(run.code, report.contains("correcto") ? 0 : 1);
    QCOMPARE(run.err, QString());
}

void TestTemarioCli::checkSeveralFiles() {
    ProgramFolder folder;
    folder.writeBytes("Bien.pre", record("P", "C", "F1", "F2"));
    // More records than the count can hold: a sparse file, so it costs no disk.
    QFile big(folder.file("Grande.pre"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // 32768 records, one more than the 32767 the program uses. The hole reads as zero bytes, and
    // the expected report complains of the count alone, not of blank fields.
    QVERIFY(big.resize(qint64(32768) * RegPre::RecordLength));
    big.close();
    // The good file, the one with a problem and the missing one go in a single run. A missing file
    // must not stop the reports of the others, and one failure among them is enough for exit code
    // 1.
    TemarioRun run =
        runTemario({"comprobar", "Bien.pre", "Grande.pre", "Falta.pre"}, folder.path());
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("Bien.pre: 1 pregunta, correcto\n"
                            "Grande.pre: 32767 preguntas\n"
                            "  tiene 32768 preguntas; el programa solo usa las 32767 primeras\n"));
    QCOMPARE(run.err, QStringLiteral("trasvelo-temario: no se puede leer Falta.pre: No se "
                                     "encontró la ruta de acceso\n"));
    QCOMPARE(run.code, 1);
    // Naming a file twice is no error; the two good reports still give code 0.
    run = runTemario({"comprobar", "Bien.pre", "Bien.pre"}, folder.path());
    QCOMPARE(run.code, 0);
}

void TestTemarioCli::listInTheChoosersOrder() {
    ProgramFolder folder;
    // The topics are created out of order. The list must compare numbers by value, with "Tema 9"
    // before "Tema 10", and leave out the hidden file and the one with another extension.
    folder.writeNumberedTopic("zoología.pre", 3);
    folder.writeNumberedTopic("Historia.pre", 1);
    // 4801 bytes are two records and one loose byte, and the list says 2 questions: it counts
    // whole records, as the export does.
    folder.writeBytes("Tema 10.pre", QByteArray(4801, ' '));
    folder.writeBytes("Tema 9.pre", {});
    folder.writeBytes("notas.txt", "x");
    folder.writeBytes(".oculto.pre", {});
    const TemarioRun run = runTemario({"listar", "--carpeta", folder.path()});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("Historia.pre: 1 pregunta\n"
                                                        "Tema 9.pre: 0 preguntas\n"
                                                        "Tema 10.pre: 2 preguntas\n"
                                                        "zoología.pre: 3 preguntas\n"));
    const TemarioRun missing = runTemario({"listar", "--carpeta", folder.file("no-hay")});
    QCOMPARE(missing.code, 1);
    QCOMPARE(
        missing.err,
        QStringLiteral("trasvelo-temario: no existe la carpeta %1/\n").arg(folder.file("no-hay")));
}

// A report or CSV that does not reach the standard output is a failure, said on the
// standard error. A file written besides (-o, an import) stays written.
void TestTemarioCli::anOutputNotWrittenIsAFailure_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    // `written` names the one file that must exist after the run although the standard output
    // failed, and `bytes` its full contents. It is empty for commands that only report.
    QTest::addColumn<QString>("written"); // a file the run makes, or ""
    QTest::addColumn<QByteArray>("bytes");
    const QString full = QStringLiteral(
        "trasvelo-temario: no se ha podido escribir en la salida estándar: Disco lleno\n");
    const QString closed =
        QStringLiteral("trasvelo-temario: la salida estándar está cerrada o no admite escritura\n");
    const QByteArray csv = "\xEF\xBB\xBFpregunta,correcta,incorrecta1,incorrecta2\r\n"
                           "\"P\",\"C\",\"F1\",\"F2\"\r\n";
    const QString importSaid = said("entrada.csv", ",", firstQuestion(1, "a"));
    // Each command is run against both kinds of failure. A full disk gives an error only when the
    // bytes are written, whereas a closed output is wrong from the start, and each has its own
    // message.
    for (const Output output : {Output::DevFull, Output::Closed}) {
        const QString failure = output == Output::DevFull ? full : closed;
        const char* to = output == Output::DevFull ? ", to a full disk" : ", closed";
        auto row = [to](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(name + QString(to)));
        };
        row("help") << QStringList{"--help"} << int(output) << 1 << failure << QString()
                    << QByteArray();
        row("help of a command") << QStringList{"importar", "-h"} << int(output) << 1 << failure
                                 << QString() << QByteArray();
        row("listar") << QStringList{"listar", "--carpeta", "."} << int(output) << 1 << failure
                      << QString() << QByteArray();
        row("comprobar") << QStringList{"comprobar", "Tema.pre"} << int(output) << 1 << failure
                         << QString() << QByteArray();
        // The exit code would be 1 even with a working output, so what matters in this row is the
        // message: the report was lost and that has to be said.
        row("comprobar finding a problem") << QStringList{"comprobar", "Cola.pre"} << int(output)
                                           << 1 << failure << QString() << QByteArray();
        row("exportar") << QStringList{"exportar", "Tema.pre"} << int(output) << 1 << failure
                        << QString() << QByteArray();
        // The CSV goes to its file and only the line that counts the questions is lost. The run
        // still fails, but the file must be there and complete.
        row("exportar -o") << QStringList{"exportar", "Tema.pre", "-o", "salida.csv"} << int(output)
                           << 1 << failure << "salida.csv" << csv;
        row("importar") << QStringList{"importar", "entrada.csv", "Nuevo", "--carpeta", "."}
                        << int(output) << 1 << importSaid + failure << "Nuevo.pre"
                        << record("a", "b", "c", "d");
        // A usage error has nothing to write on the standard output, so its state changes neither
        // the code, 2, nor the text. The message is compared whole here, with its second line.
        row("a wrong command line") << QStringList{"listar", "--todo"} << int(output) << 2
                                    << "trasvelo-temario: opción desconocida de «listar»: todo\n"
                                       "«trasvelo-temario listar --help» explica la orden.\n"
                                    << QString() << QByteArray();
    }
}

void TestTemarioCli::anOutputNotWrittenIsAFailure() {
    QFETCH(QStringList, arguments);
    QFETCH(int, output);
    QFETCH(int, code);
    QFETCH(QString, err);
    QFETCH(QString, written);
    QFETCH(QByteArray, bytes);
    ProgramFolder folder;
    folder.writeBytes("Tema.pre", record("P", "C", "F1", "F2"));
    folder.writeBytes("Cola.pre", record("P", "C", "F1", "F2") + "x");
    folder.writeBytes("entrada.csv", "a,b,c,d\r\n");
    const QStringList before = entries(folder);
    // The output mode travels through the table as an int and becomes an Output again here. The
    // run takes place inside the folder, which is what the "--carpeta ." of the rows refers to.
    const TemarioRun run = runTemario(arguments, folder.path(), Output(output));
    QCOMPARE(run.err, err);
    QCOMPARE(run.code, code);
    if (written.isEmpty()) {
        QCOMPARE(entries(folder), before);
    } else {
        QCOMPARE(folder.readBytes(written), bytes);
        // Exactly one name more than before: the file promised, and no temporary copy beside it.
        QCOMPARE(entries(folder).size(), before.size() + 1);
    }
}

// A file that cannot be written whole (here past the most bytes a file may take) is a
// failure, and nothing of it is left: neither the file nor its temporary copy.
void TestTemarioCli::aFileNotWrittenIsAFailure_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("err");
    const QString notice = said("entrada.csv", ",", firstQuestion(1, "a"));
    QTest::newRow("exportar -o")
        << QStringList{"exportar", "Tema.pre", "-o", "salida.csv"}
        << "trasvelo-temario: no se escribe salida.csv: Error de entrada/salida en el "
           "dispositivo\n";
    QTest::newRow("importar a new topic")
        << QStringList{"importar", "entrada.csv", "Nuevo", "--carpeta", "."}
        << notice + "trasvelo-temario: no se ha escrito Nuevo.pre: Error de entrada/salida en el "
                    "dispositivo\n";
    QTest::newRow("importar, adding")
        << QStringList{"importar", "entrada.csv", "Tema", "--carpeta", ".", "--añadir"}
        << notice + "trasvelo-temario: no se ha escrito Tema.pre: Error de entrada/salida en el "
                    "dispositivo\n";
}

void TestTemarioCli::aFileNotWrittenIsAFailure() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    ProgramFolder folder;
    // Every field is filled to its 600 bytes, so the export cannot come out shorter than the
    // topic. Two such records give 4800 bytes of text, well over the limit set for the run.
    const QByteArray full =
        record(QString(600, 'x'), QString(600, 'y'), QString(600, 'z'), QString(600, 'w'));
    folder.writeBytes("Tema.pre", full + full); // its CSV is some 4900 bytes
    // Two rows make a topic of 4800 bytes. A single one would need 2400, fit under the limit of
    // 3000 and be imported without a failure.
    folder.writeBytes("entrada.csv", "a,b,c,d\r\ne,f,g,h\r\n");
    const QStringList before = entries(folder);
    // The last argument limits the size of a file to 3000 bytes for the program. Tema.pre, larger
    // than that, has already been written by the test and is only read.
    const TemarioRun run = runTemario(arguments, folder.path(), Output::Captured, 3000);
    QCOMPARE(run.err, err);
    QCOMPARE(run.code, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(entries(folder), before);
    // In the row that adds questions the topic must keep its old bytes exactly, so a write that
    // fails halfway cannot have been made on the topic itself.
    QCOMPARE(folder.readBytes("Tema.pre"), full + full);
}

void TestTemarioCli::exportSaysHowManyQuestions_data() {
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("said");
    // Zero takes the plural in Spanish and only one takes the singular, for the noun and the
    // participle alike. An empty topic is exported without an error.
    QTest::newRow("none") << 0 << "Tema.pre: 0 preguntas exportadas a salida.csv\n";
    QTest::newRow("one") << 1 << "Tema.pre: 1 pregunta exportada a salida.csv\n";
    QTest::newRow("two") << 2 << "Tema.pre: 2 preguntas exportadas a salida.csv\n";
}

void TestTemarioCli::exportSaysHowManyQuestions() {
    QFETCH(int, questions);
    // Inside this function `said` is the expected text and hides the helper of the same name.
    QFETCH(QString, said);
    ProgramFolder folder;
    folder.writeNumberedTopic("Tema.pre", questions);
    const TemarioRun run = runTemario({"exportar", "Tema.pre", "-o", "salida.csv"}, folder.path());
    QCOMPARE(QString::fromUtf8(run.out), said);
    QCOMPARE(run.code, 0);
}

// A file or topic name is never read as a place for the numbers that follow it in a message.
void TestTemarioCli::percentSignsInNamesStayAsTyped_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    // The text from unclear() already has its separator filled in when the name is replaced, so
    // the "%2" put in here passes through no further arg().
    QTest::newRow("a bad row of lista%2.csv")
        << QStringList{"importar", "lista%2.csv", "Tema", "--carpeta", "."} << 1
        << "lista%2.csv, línea 1, columna 4: la fila tiene 3 campos y debe tener 4\n" +
               unclear(",").replace("entrada.csv", "lista%2.csv") + Refused;
    QTest::newRow("the stray tail of %1%2.pre")
        << QStringList{"exportar", "%1%2.pre", "-o", "salida.csv"} << 0
        << "trasvelo-temario: aviso: %1%2.pre tiene una cola suelta de 1 bytes, que no se "
           "exporta\n";
    // The name of the topic is refused with code 2 before anything is said of the CSV, although
    // that file has a bad row as well.
    QTest::newRow("a topic name of %2")
        << QStringList{"importar", "lista%2.csv", "%2", "--carpeta", "."} << 2
        << "trasvelo-temario: nombre de temario no válido: «%2»; se admiten de 1 a 40 letras "
           "(A-Z, a-z, ñ, Ñ) y espacios, sin «.pre»\n";
}

void TestTemarioCli::percentSignsInNamesStayAsTyped() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, err);
    ProgramFolder folder;
    // Both files exist for every row. The CSV has a single row of three cells, so the import must
    // fail on it, and the topic has one loose byte to bring out the warning of the export.
    folder.writeBytes("lista%2.csv", "a,b,c\r\n");
    folder.writeBytes("%1%2.pre", record("P", "C", "F1", "F2") + "x");
    const TemarioRun run = runTemario(arguments, folder.path());
    QCOMPARE(run.err, err);
    QCOMPARE(run.code, code);
}

// QTEST_MAIN supplies main(), which runs the slots of the class. As the class with Q_OBJECT is
// defined in a .cpp file, its generated meta-object code has to be included after it, or the
// program does not link.
QTEST_MAIN(TestTemarioCli)
#include "test_temario_cli.moc"
