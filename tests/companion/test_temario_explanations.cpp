// trasvelo-temario explicaciones, and the explanations of importar and exportar, as a user runs
// them: the real executable on real files. An explanation follows its question, not its file:
// a topic renamed, copied elsewhere, or deleted and put back finds its explanations again.
#include "harness.h"
#include "temario_run.h"

#include "topics/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// Runs the trasvelo-temario executable on small folders of real files and compares its standard
// output, standard error and exit code, and often the files left behind, with exact texts. Most
// tests start from Historia.pre or import Bank, then call `run`, which makes the test's folder
// both the working folder and the --carpeta. Within a test the steps build on each other, because
// a command leaves its result in the folder's explicaciones.jsonl and the next one reads it. The
// tests share only constants and helpers, and each builds its own folders. The last test goes
// round `run`, so that the program has to choose its folder itself.
TemarioRun run(const ProgramFolder& folder, const QStringList& arguments) {
    // With "." as the folder, the messages name its files as ./Historia.pre, and a bare expl.txt
    // or banco.gift is found in the same place.
    return runTemario(arguments + QStringList{"--carpeta", "."}, folder.path());
}

// Historia.pre, of three questions; the second of two lines.
void writeHistoria(const ProgramFolder& folder) {
    // The correct answer comes second, right after the question, as the "Correcta:" lines of List
    // show. The CR LF inside the second question comes out in the listing as a new line indented
    // by three spaces.
    folder.writeBytes("Historia.pre",
                      record("¿Primer Borbón?", "Felipe V", "Carlos III", "Fernando VI") +
                          record("¿Año del\r\ndescubrimiento?", "1492", "1942", "1512") +
                          record("¿Capital de Castilla?", "Toledo", "Burgos", "León"));
}

// %1 is the number of questions with an explanation, %2 and %3 the explanation lines of questions
// 1 and 2. Question 3 has no slot, so a test that uses List must leave it unexplained. The three
// are filled by a single arg() call, which never searches an inserted text for further markers.
const QString List = QStringLiteral("./Historia.pre: 3 preguntas, %1 con explicación\n"
                                    "\n"
                                    "1. ¿Primer Borbón?\n"
                                    "   Correcta: Felipe V\n"
                                    "   %2\n"
                                    "\n"
                                    "2. ¿Año del\n"
                                    "   descubrimiento?\n"
                                    "   Correcta: 1492\n"
                                    "   %3\n"
                                    "\n"
                                    "3. ¿Capital de Castilla?\n"
                                    "   Correcta: Toledo\n"
                                    "   Sin explicación.\n");

// A bank of two questions with the teacher's feedback, and one without.
const QByteArray Bank = "::Borbón::¿Primer Borbón? {\n"
                        "=Felipe V#Reinó desde 1700.\n"
                        "~Carlos III#No: reinó de 1759 a 1788.\n"
                        "~Fernando VI\n"
                        "}\n"
                        "\n"
                        "¿Año del\\ndescubrimiento? {=1492 ~1942 ~1512 ####Colón llegó el 12 de "
                        "octubre.}\n"
                        "\n"
                        "¿Capital de Castilla? {=Toledo ~Burgos ~León}\n";

} // namespace

// QtTest runs the slots in the order declared and feeds wrongCommandLinesAndFiles with the rows of
// the slot of the same name ending in _data.
class TestTemarioExplanations : public QObject {
    Q_OBJECT
  private slots:
    void listedSetAndTakenAway();
    void wrongCommandLinesAndFiles_data();
    void wrongCommandLinesAndFiles();
    void aFileOfExplanationsThatIsNotOurs();
    void theyFollowTheQuestionNotItsFile();
    void exportWritesThemBack();
    void exportReadsTheProgramsFolderWithoutMakingIt();
};

// The order of the commands matters: the same --archivo command answers "guardada", "ya tenía" or
// "cambiada" according to what the earlier ones stored.
void TestTemarioExplanations::listedSetAndTakenAway() {
    ProgramFolder folder;
    writeHistoria(folder);
    // The topic is asked for in lower case and without .pre, and the heading still shows the name
    // of the file on disk.
    TemarioRun r = run(folder, {"explicaciones", "historia"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(QString::fromUtf8(r.out), List.arg("0", "Sin explicación.", "Sin explicación."));
    QVERIFY(!folder.exists("explicaciones.jsonl")); // listing makes nothing

    // A file of Notepad's: a byte-order mark, CR LF, a blank line at the end.
    folder.writeBytes("expl.txt", "\xEF\xBB\xBF  Colón llegó el 12 de octubre\r\nde 1492.\r\n\r\n");
    // The empty standard error shows that the byte-order mark brings no notice. The full listing
    // further down shows what is stored: the mark, the two leading spaces and the blank end are
    // gone, and the inner line break stays.
    r = run(folder, {"explicaciones", "Historia", "--pregunta", "2", "--archivo", "expl.txt"});
    QCOMPARE(r.err, QString());
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("./Historia.pre, pregunta 2: explicación guardada\n"));
    QCOMPARE(r.code, 0);
    // Storing the same text again is told apart from a change.
    r = run(folder, {"explicaciones", "Historia", "--pregunta", "2", "--archivo", "expl.txt"});
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("./Historia.pre, pregunta 2: ya tenía esa explicación\n"));
    // A spreadsheet's Windows-1252 file.
    folder.writeBytes("otra.txt", cp1252::encode(QStringLiteral("Sucedió en el reinado de los "
                                                                "Reyes Católicos.")));
    // In Windows-1252 the "ó" of "Sucedió" is the single byte F3, which cannot stand before a
    // space in UTF-8, so the file is read the other way. The notice goes to standard error while
    // the explanation is stored as usual.
    r = run(folder, {"explicaciones", "Historia", "--pregunta", "1", "--archivo", "otra.txt"});
    QCOMPARE(r.err, QStringLiteral("trasvelo-temario: otra.txt: no es UTF-8 y se lee como "
                                   "Windows-1252\n"));
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("./Historia.pre, pregunta 1: explicación guardada\n"));
    folder.writeBytes("otra.txt", "Reinó desde 1700.");
    // A second text for question 1 replaces the first, so the next listing counts 2 explanations
    // and not 3.
    r = run(folder, {"explicaciones", "Historia", "--pregunta", "1", "--archivo", "otra.txt"});
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("./Historia.pre, pregunta 1: explicación cambiada\n"));

    r = run(folder, {"explicaciones", "Historia"});
    QCOMPARE(r.code, 0);
    // Later lines of an explanation are indented by 16 spaces: the 3 of the margin and the 13 of
    // "Explicación: ".
    QCOMPARE(QString::fromUtf8(r.out),
             List.arg("2", "Explicación: Reinó desde 1700.",
                      "Explicación: Colón llegó el 12 de octubre\n                de 1492."));
    // With --pregunta alone, the one question is printed without the heading and without the blank
    // line that parts it from the next.
    r = run(folder, {"explicaciones", "Historia", "--pregunta", "1"});
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("1. ¿Primer Borbón?\n"
                                                      "   Correcta: Felipe V\n"
                                                      "   Explicación: Reinó desde 1700.\n"));

    r = run(folder, {"explicaciones", "Historia", "--pregunta", "1", "--quitar"});
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("./Historia.pre, pregunta 1: explicación quitada\n"));
    // Taking away what is not there is no error: the message differs, but the exit code is still
    // 0.
    r = run(folder, {"explicaciones", "Historia", "--pregunta", "1", "--quitar"});
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("./Historia.pre, pregunta 1: no tenía explicación\n"));
    QCOMPARE(r.code, 0);
    r = run(folder, {"explicaciones", "Historia"});
    // Only question 1 lost its explanation; the count falls from 2 to 1 and question 2 keeps its
    // two lines.
    QCOMPARE(QString::fromUtf8(r.out),
             List.arg("1", "Sin explicación.",
                      "Explicación: Colón llegó el 12 de octubre\n                de 1492."));
    // The store is the one file the commands added. A temporary file left behind by a save would
    // show up here.
    QCOMPARE(entries(folder),
             QStringList({"Historia.pre", "expl.txt", "explicaciones.jsonl", "otra.txt"}));
}

// Exit code 2 marks a command line that is wrong in itself, and 1 a well-formed one that fails on
// the topic or on the file given.
void TestTemarioExplanations::wrongCommandLinesAndFiles_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    // Ends the messages about missing or conflicting arguments. The rows with a bad number for
    // --pregunta do without it.
    const QString help =
        QStringLiteral("«trasvelo-temario explicaciones --help» explica la orden.\n");
    QTest::newRow("no TEMARIO") << QStringList{"explicaciones"} << 2
                                << "trasvelo-temario: faltan argumentos de «explicaciones»\n" +
                                       help;
    QTest::newRow("--archivo without --pregunta")
        << QStringList{"explicaciones", "Historia", "--archivo", "expl.txt"} << 2
        << "trasvelo-temario: --archivo necesita --pregunta N\n" + help;
    QTest::newRow("--quitar without --pregunta")
        << QStringList{"explicaciones", "Historia", "--quitar"} << 2
        << "trasvelo-temario: --quitar necesita --pregunta N\n" + help;
    QTest::newRow("--archivo and --quitar")
        << QStringList{"explicaciones", "Historia", "--pregunta", "1",
                       "--archivo",     "expl.txt", "--quitar"}
        << 2 << "trasvelo-temario: --archivo y --quitar no van juntas\n" + help;
    QTest::newRow("a question 0")
        << QStringList{"explicaciones", "Historia", "--pregunta", "0"} << 2
        << "trasvelo-temario: --pregunta pide un número de 1 a 32767, no «0»\n";
    QTest::newRow("a question that is no number")
        << QStringList{"explicaciones", "Historia", "--pregunta", "dos"} << 2
        << "trasvelo-temario: --pregunta pide un número de 1 a 32767, no «dos»\n";
    // 4 is within 1 to 32767, so it passes the check of the command line and fails only against
    // the topic's 3 questions. That is why the code is 1 here and 2 for the question 0.
    QTest::newRow("a question past the last")
        << QStringList{"explicaciones", "Historia", "--pregunta", "4"} << 1
        << "trasvelo-temario: ./Historia.pre tiene 3 preguntas: no hay pregunta 4\n";
    QTest::newRow("no such topic") << QStringList{"explicaciones", "Geografia"} << 1
                                   << "trasvelo-temario: no hay ningún temario «Geografia» en ./\n";
    // The test writes no nada.txt, unlike the other files these rows name.
    QTest::newRow("no such file")
        << QStringList{"explicaciones", "Historia", "--pregunta", "1", "--archivo", "nada.txt"} << 1
        << "trasvelo-temario: no se puede leer nada.txt: No se encontró la ruta de acceso\n";
    QTest::newRow("a blank file")
        << QStringList{"explicaciones", "Historia", "--pregunta", "1", "--archivo", "blanco.txt"}
        << 1
        << "trasvelo-temario: blanco.txt está en blanco, y una explicación tiene texto (--quitar "
           "la quita)\n";
    // One character over the limit, so the row fails if the comparison moves by one.
    QTest::newRow("a file too long")
        << QStringList{"explicaciones", "Historia", "--pregunta", "1", "--archivo", "largo.txt"}
        << 1
        << "trasvelo-temario: la explicación de largo.txt ocupa 10001 caracteres y caben 10000\n";
    QTest::newRow("UTF-16 without its mark")
        << QStringList{"explicaciones", "Historia", "--pregunta", "1", "--archivo", "utf16.txt"}
        << 1
        << "trasvelo-temario: utf16.txt, línea 1: el archivo tiene bytes nulos uno sí y otro no, "
           "como el UTF-16 sin marca de orden de bytes: guárdelo en UTF-8 (o en UTF-16 con "
           "su marca)\n";
}

// Each row gets a new folder with the topic and all the input files, so it can fail only for the
// reason it names: "--archivo without --pregunta", for instance, points to a file that does exist.
void TestTemarioExplanations::wrongCommandLinesAndFiles() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, err);
    ProgramFolder folder;
    writeHistoria(folder);
    folder.writeBytes("expl.txt", "Una explicación.");
    // Spaces, a tab and line breaks only: the file is not empty, yet it counts as blank.
    folder.writeBytes("blanco.txt", " \r\n\t\r\n");
    folder.writeBytes("largo.txt", QByteArray(10001, 'x'));
    // The length is given because the bytes include nulls; without it QByteArray would stop at the
    // first one and hold just "a".
    folder.writeBytes("utf16.txt", QByteArray("a\0b\0c\0", 6));
    const TemarioRun r = run(folder, arguments);
    QCOMPARE(r.err, err);
    QCOMPARE(r.code, code);
    // A refused command prints nothing on standard output and does not create the store.
    QCOMPARE(r.out, QByteArray());
    QVERIFY(!folder.exists("explicaciones.jsonl"));
}

// A file of that name that another program wrote is neither read nor written; a line of ours
// spoiled by hand is said, and the rest read.
void TestTemarioExplanations::aFileOfExplanationsThatIsNotOurs() {
    ProgramFolder folder;
    writeHistoria(folder);
    folder.writeBytes("expl.txt", "Una explicación.");
    // The program knows its own file by the first line, and this one does not have it.
    folder.writeBytes("explicaciones.jsonl", "Mis notas de historia\n");
    const QString notOurs = QStringLiteral("./explicaciones.jsonl: no es un archivo de "
                                           "explicaciones de Trasvelo (su primera línea no lo "
                                           "dice)\n");
    TemarioRun r = run(folder, {"explicaciones", "Historia"});
    QCOMPARE(r.err, "trasvelo-temario: no se pueden leer las explicaciones de " + notOurs);
    QCOMPARE(r.code, 1);
    r = run(folder, {"explicaciones", "Historia", "--pregunta", "1", "--archivo", "expl.txt"});
    QCOMPARE(r.err, "trasvelo-temario: no se ha cambiado la explicación en " + notOurs);
    QCOMPARE(r.code, 1);
    // An export can do without the explanations, so the foreign file brings a warning and code 0,
    // where listing and setting end with code 1.
    r = run(folder, {"exportar", "Historia.pre", "--formato", "gift"});
    QCOMPARE(r.err, QStringLiteral("trasvelo-temario: aviso: ./explicaciones.jsonl no es un "
                                   "archivo de explicaciones de Trasvelo (su primera línea no lo "
                                   "dice); se exporta sin las explicaciones\n"));
    QCOMPARE(r.code, 0);
    folder.writeBytes("banco.gift", Bank);
    // The import would have to write explanations, so it is refused whole: Otra.pre must not
    // appear without them.
    r = run(folder, {"importar", "banco.gift", "Otra"});
    QVERIFY(r.err.endsWith("trasvelo-temario: no se pueden guardar las explicaciones en "
                           "./explicaciones.jsonl: no es un archivo de explicaciones de Trasvelo "
                           "(su primera línea no lo dice)\n" +
                           Refused));
    QCOMPARE(r.code, 1);
    QVERIFY(!folder.exists("Otra.pre"));
    // Compared after listing, setting, exporting and importing, so none of the four may have
    // touched the file.
    QCOMPARE(folder.readBytes("explicaciones.jsonl"), QByteArray("Mis notas de historia\n"));

    folder.writeBytes("explicaciones.jsonl",
                      "{\"formato\":\"explicaciones de Trasvelo\",\"version\":1}\n{\"identidad\":");
    r = run(folder, {"explicaciones", "Historia", "--pregunta", "1"});
    QCOMPARE(r.err, QStringLiteral("trasvelo-temario: aviso: ./explicaciones.jsonl, línea 2: no "
                                   "se entiende (no es la línea de una explicación), y se deja "
                                   "como está\n"));
    QCOMPARE(r.code, 0);
}

// Imported from a bank, the explanations are those of the questions wherever they are: the
// topic renamed, a copy of it outside the folder, the topic deleted and put back.
void TestTemarioExplanations::theyFollowTheQuestionNotItsFile() {
    ProgramFolder folder;
    folder.writeBytes("banco.gift", Bank);
    TemarioRun r = run(folder, {"importar", "banco.gift", "Historia"});
    QCOMPARE(r.code, 0);
    // Bank explains two of its three questions, and the import reports topic and explanations on
    // separate lines.
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("Historia.pre: 3 preguntas importadas; tiene 3 preguntas\n"
                            "explicaciones.jsonl: 2 explicaciones guardadas\n"));
    // The feedback on the answers is joined into one explanation: that of the correct answer
    // first, without a label, then that of a wrong one after its text in «». Fernando VI has none
    // and adds no line. Question 2's feedback, after ####, is for the whole question and is kept
    // as it is.
    const QString listed =
        List.arg("2",
                 "Explicación: Reinó desde 1700.\n                «Carlos III»: No: reinó "
                 "de 1759 a 1788.",
                 "Explicación: Colón llegó el 12 de octubre.");
    r = run(folder, {"explicaciones", "Historia"});
    QCOMPARE(QString::fromUtf8(r.out), listed);

    // The file is renamed behind the program's back, so nothing in the store could have been
    // updated to match.
    QVERIFY(QFile::rename(folder.file("Historia.pre"), folder.file("Edad Moderna.pre")));
    r = run(folder, {"explicaciones", "Edad Moderna"});
    // replace() changes the string it is called on, so it works on a copy; `listed` is needed
    // again below.
    QCOMPARE(QString::fromUtf8(r.out),
             QString(listed).replace("./Historia.pre", "./Edad Moderna.pre"));

    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath("Copia.pre");
    QVERIFY(QFile::copy(folder.file("Edad Moderna.pre"), copy));
    // The copy lies outside the folder, yet its explanations come from the store in --carpeta, as
    // nothing else was copied with it. The heading shows the path as given.
    r = run(folder, {"explicaciones", copy});
    QCOMPARE(QString::fromUtf8(r.out), QString(listed).replace("./Historia.pre", copy));

    const QByteArray topic = folder.readBytes("Edad Moderna.pre");
    folder.remove("Edad Moderna.pre");
    // Without its topic the command fails, but the stored explanations must outlive this run, or
    // the listing after the file is put back would lack them.
    r = run(folder, {"explicaciones", "Edad Moderna"});
    QCOMPARE(r.code, 1);
    folder.writeBytes("Historia.pre", topic); // put back from a backup
    r = run(folder, {"explicaciones", "Historia"});
    QCOMPARE(QString::fromUtf8(r.out), listed);
}

// The topic comes from an import, so one of its explanations was joined from the feedback on two
// answers, which is the harder case to write and read back.
void TestTemarioExplanations::exportWritesThemBack() {
    ProgramFolder folder;
    folder.writeBytes("banco.gift", Bank);
    QCOMPARE(run(folder, {"importar", "banco.gift", "Historia"}).code, 0);
    for (const char* format : {"gift", "moodle-xml", "csv"}) {
        // The relative -o puts each file in the test's folder, where the loop at the end picks it
        // up.
        const TemarioRun r = run(folder, {"exportar", "Historia.pre", "--formato", format, "-o",
                                          QStringLiteral("historia.") + format});
        QCOMPARE(r.err, QString());
        QCOMPARE(QString::fromUtf8(r.out),
                 QStringLiteral("Historia.pre: 3 preguntas exportadas a historia.%1, 2 con su "
                                "explicación\n")
                     .arg(format));
    }
    // The joined explanation goes out as feedback on the whole question, after ####, not back to
    // the answers it came from. Its line break is written as \n and its colons as \:, since a bare
    // colon has a meaning in GIFT.
    QVERIFY(folder.readBytes("historia.gift")
                .contains("####Reinó desde 1700.\\n«Carlos III»\\: No\\: reinó de 1759 a 1788.\n"
                          "}\n"));
    // Question 2 has two lines, so --unir-lineas joins them with a space. The lost explanations
    // are a warning, not a failure, and the closing message does not count any.
    TemarioRun r = run(folder, {"exportar", "Historia.pre", "--formato", "aiken", "--unir-lineas",
                                "-o", "historia.txt"});
    QCOMPARE(r.err, QStringLiteral("Historia.pre, pregunta 2: sus saltos de línea se cambian por "
                                   "espacios (--unir-lineas)\n"
                                   "trasvelo-temario: aviso: Aiken no tiene sitio para las "
                                   "explicaciones: no se exportan las de 2 preguntas de "
                                   "Historia.pre (gift, moodle-xml y csv las escriben)\n"));
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("Historia.pre: 3 preguntas exportadas a historia.txt\n"));
    QCOMPARE(r.code, 0);
    // Each export imported elsewhere gives the same topic and the same explanations.
    const QString listed = QString::fromUtf8(run(folder, {"explicaciones", "Historia"}).out);
    // Each format is imported into an empty folder, so the explanations can come only from the
    // exported file. The topic must match byte for byte, and the listing too, including the
    // explanation of two lines.
    for (const char* format : {"gift", "moodle-xml", "csv"}) {
        ProgramFolder other;
        const QString file = QStringLiteral("historia.") + format;
        other.writeBytes(file, folder.readBytes(file));
        QCOMPARE(run(other, {"importar", file, "Historia"}).code, 0);
        QCOMPARE(other.readBytes("Historia.pre"), folder.readBytes("Historia.pre"));
        QCOMPARE(QString::fromUtf8(run(other, {"explicaciones", "Historia"}).out), listed);
    }
}

// Installed, the explanations an export writes are those of the user's folder, which an
// export never makes.
void TestTemarioExplanations::exportReadsTheProgramsFolderWithoutMakingIt() {
    QTemporaryDir installed;
    // The program is copied into a tree laid out like an installation, and the runs below pass no
    // --carpeta.
    const QString program = installed.filePath("usr/bin/trasvelo-temario");
    QVERIFY(QDir().mkpath(installed.filePath("usr/bin")));
    QVERIFY(QDir().mkpath(installed.filePath("usr/share/trasvelo")));
    QVERIFY(QFile::copy(temarioExecutable(), program));
    QTemporaryDir home;
    // Only the path is made up here, not the folder, so that its existence later tells whether a
    // command created it.
    const QString data = home.filePath("datos");
    const QStringList environment{"HOME=" + home.path(), "XDG_DATA_HOME=" + data};
    ProgramFolder work;
    work.writeBytes("banco.gift", Bank);
    work.writeBytes("Tema.pre", record("¿Capital de Castilla?", "Toledo", "Burgos", "León"));
    // The topic is given by its path, so the export has work to do although the user's folder does
    // not exist yet.
    TemarioRun r = runTemarioAt(program, {"exportar", work.file("Tema.pre"), "--formato", "gift"},
                                environment);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QVERIFY(!QFileInfo::exists(data));

    // An import does create the folder: after it, the topic and its explanations lie in trasvelo/
    // under XDG_DATA_HOME.
    r = runTemarioAt(program, {"importar", work.file("banco.gift"), "Historia"}, environment);
    QCOMPARE(r.code, 0);
    const QString folder = data + "/trasvelo/";
    QVERIFY(QFileInfo::exists(folder + "explicaciones.jsonl"));
    r = runTemarioAt(program, {"exportar", folder + "Historia.pre", "--formato", "gift"},
                     environment);
    QCOMPARE(r.code, 0);
    // Without -o the export goes to standard output. Finding question 2's explanation there shows
    // that it was read from the user's folder.
    QVERIFY2(r.out.contains("####Colón llegó el 12 de octubre.\n}"), r.out.constData());
}

// Runs without a GUI application, so it needs no display. The .moc included after it is required
// because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestTemarioExplanations)
#include "test_temario_explanations.moc"
