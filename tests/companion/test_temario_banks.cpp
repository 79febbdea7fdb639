// trasvelo-temario with the learning platform's question banks (GIFT, Aiken, Moodle XML), as
// a user runs it: the real executable on real files.
#include "harness.h"
#include "temario_run.h"

#include "topics/cp1252.h"
#include "topics/regpre.h"

#include <algorithm>

#include <QFileInfo>
#include <QTest>

#include <libxml/parser.h>
#include <libxml/tree.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// trasvelo-temario importar ARGUMENTS in `folder`, ended by the sanitizer (its quarantine of
// freed memory aside) once it takes more than 300 MB.
TemarioRun importWithin300MB(const ProgramFolder& folder, const QStringList& arguments) {
    // Leak checking is off so that the exit code is the program's own. With no quarantine, freed
    // blocks stop counting towards the 300 MB, so the limit measures what the import really holds
    // at once. A run that passes it is killed, and then its stderr and exit code no longer match
    // the test's. The limit acts when the executable is built with AddressSanitizer, which is what
    // reads ASAN_OPTIONS; in another build just the messages, codes and files are checked.
    return runTemario(QStringList{"importar"} + arguments + QStringList{"--carpeta", "."},
                      folder.path(), Output::Captured, -1,
                      {"ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=0:hard_rss_limit_mb=300"});
}

// Decodes committed reports so that they compare with TemarioRun's err, which is a QString. Topics
// and exports are compared as raw bytes with readFile instead, since one changed byte matters
// there and a topic is not UTF-8.
QString readText(const QString& path) {
    return QString::fromUtf8(readFile(path));
}

// Runs trasvelo-temario in the folder.
TemarioRun run(const ProgramFolder& folder, const QStringList& arguments) {
    // The folder's path goes along with the arguments, so the tests can name files by their bare
    // names and a dot stands for that folder.
    return runTemario(arguments, folder.path());
}

// Imports `file` of the folder into the folder.
TemarioRun import(const ProgramFolder& folder, const QString& file, const QStringList& more) {
    // `more` holds the topic's name and the options. The name is positional and may stand on
    // either side of the options: most tests put it first, while categoriesMakeTopics puts it
    // after --formato gift. It may also be absent when --por-categoria is there.
    return run(folder, QStringList{"importar", file} + more + QStringList{"--carpeta", "."});
}

// The notice an import writes first on stderr when it had to work out the format of a bank. Tests
// that pass --formato expect no such line, and a file taken for CSV gets a line about its
// separator instead. The two texts go in through one arg call, so a percent sign in the first
// cannot be taken for a place marker.
QString recognised(const QString& file, const QString& format) {
    return QStringLiteral("trasvelo-temario: %1: formato %2, reconocido por su contenido "
                          "(--formato lo fija)\n")
        .arg(file, format);
}

// A golden bank of each format: the file, its extension, the topic named on the command line
// (for the questions without a category), and the topics an import with every option makes.
struct GoldenBank {
    // The subfolder of the golden directory that holds the bank, its reports, its topics and their
    // exports. It also names the test row.
    const char* folder;
    const char* file;
    // The value given to --formato when the topics are exported again; extensionOf turns it into
    // the ending of the committed export.
    const char* format;
    // Given in the refused import of each bank. The accepted import of the Moodle XML bank leaves
    // it out, and that import still makes a topic called Historia, from a category.
    const char* name;
    // Names without .pre. The set must be complete: goldenBanks compares the whole folder with it,
    // so an extra topic fails the test as much as a missing one.
    QStringList topics;
};

// The list is built on the first call and lives until the program ends, so references to its items
// stay valid. The rows of goldenBanks carry an index into it rather than a GoldenBank, which keeps
// the struct out of the test's column types.
const QList<GoldenBank>& allBanks() {
    static const QList<GoldenBank> banks{
        {"gift", "banco.gift", "gift", "Varias", {"Varias", "Geografia", "Lengua", "Ciencias"}},
        {"aiken", "banco.txt", "aiken", "Pintura", {"Pintura"}},
        {"moodle-xml", "banco.xml", "moodle-xml", "Historia", {"Historia", "Arte"}},
    };
    return banks;
}

// goldenDir() is joined to the subfolder without a slash between them, so it must end in one.
QString goldenFile(const GoldenBank& bank, const QString& name) {
    return goldenDir() + QLatin1String(bank.folder) + QLatin1Char('/') + name;
}

// The conditions end in a default: whatever is not gift, aiken or csv gets xml, so a new format
// needs its own branch here before its golden files can be found. Aiken banks are plain text and
// end in txt.
QString extensionOf(const QString& format) {
    return format == QLatin1String("gift")    ? QStringLiteral("gift")
           : format == QLatin1String("aiken") ? QStringLiteral("txt")
           : format == QLatin1String("csv")   ? QStringLiteral("csv")
                                              : QStringLiteral("xml");
}

// What is left of an element's text, for the XML read back by libxml2.
QString nodeText(xmlNode* node) {
    // libxml2 returns a new buffer that the caller must free with xmlFree; the QString has copied
    // the bytes by then. For a null node the content is null and the result is an empty text, so a
    // missing element shows up as a failed comparison in the test rather than a crash.
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

// Looks at direct children alone and passes over the text nodes that line breaks between elements
// leave in the tree. A null node gives an empty list, and value(0) of an empty list is null, so
// lookups can be nested without a check at each level.
QList<xmlNode*> childElements(xmlNode* node, const char* name) {
    QList<xmlNode*> found;
    for (xmlNode* c = node ? node->children : nullptr; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST name))
            found.append(c);
    }
    return found;
}

// An absent attribute gives a null text, which differs from each value the test expects, so
// leaving out a fraction or a format in the export is caught.
QString attributeOf(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    const QString text =
        value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    xmlFree(value);
    return text;
}

// The text in UTF-16, little-endian or big-endian, after its byte-order mark when `marked`.
QByteArray utf16(const QString& text, bool littleEndian, bool marked = true) {
    // Neither byte-order mark holds a zero byte, so building it from a C string loses nothing.
    // After it each UTF-16 unit is split by hand and the result does not depend on the machine:
    // «A», U+0041, becomes 41 00 in little-endian order and 00 41 in big-endian order. A character
    // beyond U+FFFF is two units and comes out as its surrogate pair.
    QByteArray out = marked ? QByteArray(littleEndian ? "\xFF\xFE" : "\xFE\xFF") : QByteArray();
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        out += littleEndian ? low : high;
        out += littleEndian ? high : low;
    }
    return out;
}

// A Moodle XML bank of one multiple choice: its question text element and answers as given.
QByteArray xmlQuestion(const QByteArray& questionText, const QByteArray& answers,
                       const QByteArray& more = {}, const QByteArray& prolog = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog +
           "<quiz>\n<question type=\"multichoice\">\n" + more + questionText + "\n" + answers +
           "</question>\n</quiz>\n";
}

} // namespace

// Each slot ending in _data fills the table of the slot of the same name, which Qt Test then runs
// once per row. Each test makes its own ProgramFolder, writes its input there, runs the executable
// and compares stderr, exit code and the files left. No test uses what another has made, so any
// one can run alone. A new test must be declared under the private slots, as that is where Qt Test
// looks for them.
class TestTemarioBanks : public QObject {
    Q_OBJECT
  private slots:
    void goldenBanks_data();
    void goldenBanks();
    void roundTripOfTheGoldenTopics_data();
    void roundTripOfTheGoldenTopics();
    void exportRefusesWhatDoesNotFit_data();
    void exportRefusesWhatDoesNotFit();
    void giftEscapesEveryControlCharacter();
    void moodleXmlExportIsReadByAnotherParser();
    void formatsAreRecognisedOrGiven_data();
    void formatsAreRecognisedOrGiven();
    void wrongCommandLines_data();
    void wrongCommandLines();
    void banksThatCannotBeRead_data();
    void banksThatCannotBeRead();
    void textsMustFitAField_data();
    void textsMustFitAField();
    void declaredEncodingsAreHonoured_data();
    void declaredEncodingsAreHonoured();
    void categoriesMakeTopics_data();
    void categoriesMakeTopics();
    void aBankAddsToATopic();
    void topicsWrittenBeforeAFailureAreRemoved();
    void whatTheTeacherWroteOrNothing_data();
    void whatTheTeacherWroteOrNothing();
    void aFlatEntityExpansionIsRefusedInBoundedMemory();
    void aBankOfTooManyQuestionsIsRefusedInBoundedMemory();
    void aProblemOnEveryLineIsCountedInBoundedMemory_data();
    void aProblemOnEveryLineIsCountedInBoundedMemory();
    void outsizedInputsAreRefusedAtOnceInBoundedMemory_data();
    void outsizedInputsAreRefusedAtOnceInBoundedMemory();
    void aFileTooLargeForTheMemoryIsRefusedInSpanish();
};

// A row per bank, carrying its position in allBanks(), so a bank added to that list is tested
// without a change here.
void TestTemarioBanks::goldenBanks_data() {
    QTest::addColumn<int>("bank");
    for (int i = 0; i < allBanks().size(); ++i)
        QTest::newRow(allBanks().at(i).folder) << i;
}

// Each golden bank: refused as a whole without the options, with the exact reasons; with
// them, the exact topics and report. The exports of those topics are the committed files.
void TestTemarioBanks::goldenBanks() {
    QFETCH(int, bank);
    const GoldenBank& g = allBanks().at(bank);
    ProgramFolder folder;
    folder.writeBytes(g.file, readFile(goldenFile(g, g.file)));

    // This first run gives just a name, so the questions that the options would deal with are
    // still problems. The report is compared before the exit code because QCOMPARE leaves the test
    // at the first difference, and the text says more about what went wrong than a number does.
    TemarioRun r = import(folder, g.file, {g.name});
    QCOMPARE(r.err, readText(goldenFile(g, "rechazo.txt")));
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QByteArray());
    // The bank is the one file left: a refusal must not leave a topic of the questions that were
    // fine, nor a file of explanations.
    QCOMPARE(entries(folder), QStringList{g.file});

    // The same bank in the same folder is now accepted. This also shows that the refused run left
    // nothing that would get in the way, since an import does not replace an existing topic.
    QStringList options{"--omitir-otras", "--dos-falsas", "--por-categoria"};
    if (QLatin1String(g.folder) != QLatin1String("moodle-xml"))
        options.prepend(g.name); // the Moodle XML bank has every question in a category
    r = import(folder, g.file, options);
    QCOMPARE(r.err, readText(goldenFile(g, "importado.txt")));
    QCOMPARE(r.code, 0);
    QCOMPARE(QString::fromUtf8(r.out), readText(goldenFile(g, "importado.out")));
    QStringList expected{g.file};
    for (const QString& topic : g.topics) {
        // Topics are compared byte for byte, so the order of the questions, the order of their
        // answers and the filling of the fields all count, not just the texts.
        QCOMPARE(folder.readBytes(topic + ".pre"), readFile(goldenFile(g, topic + ".pre")));
        expected.append(topic + ".pre");
    }
    // The teacher's explanations, beside the topics (Aiken has none).
    if (QFileInfo::exists(goldenFile(g, "explicaciones.jsonl"))) {
        // When the golden directory has no such file the name is not added to `expected`, and the
        // comparison of the folder below then requires that the import made none either.
        QCOMPARE(folder.readBytes("explicaciones.jsonl"),
                 readFile(goldenFile(g, "explicaciones.jsonl")));
        expected.append("explicaciones.jsonl");
    }
    // The names are gathered in the order of the bank's topics and must be sorted to match
    // entries(). The sort goes by character codes, with capitals before small letters, as the list
    // expected in wrongCommandLines also shows.
    expected.sort();
    QCOMPARE(entries(folder), expected);

    // The topics exported in the bank's format: the committed files.
    const QString extension = extensionOf(g.format);
    // The exports go to standard output, as no -o is given, so the folder checked above does not
    // change while its topics are read one after another.
    for (const QString& topic : g.topics) {
        QStringList exportOptions{"exportar", topic + ".pre", "--formato",
                                  g.format,   "--carpeta",    "."};
        if (QLatin1String(g.format) == QLatin1String("aiken"))
            exportOptions << "--unir-lineas"; // a question of two lines
        r = run(folder, exportOptions);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, readFile(goldenFile(g, topic + '.' + extension)));
        if (QLatin1String(g.format) == QLatin1String("aiken"))
            QCOMPARE(r.err, readText(goldenFile(g, "exportado.txt")));
        else
            QCOMPARE(r.err, QString());
    }
}

// Pairs each topic with each format that can hold it. A topic without line breaks gives four rows;
// one that has CR LF anywhere gives three, because its Aiken export would be refused. The check
// decodes the whole file at once, since a break in any field of any question is enough for that.
void TestTemarioBanks::roundTripOfTheGoldenTopics_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("format");
    QStringList topics{"Cultura general.pre"};
    for (const GoldenBank& g : allBanks()) {
        for (const QString& t : g.topics)
            topics << QLatin1String(g.folder) + '/' + t + ".pre";
    }
    // «Cultura general.pre» lies in the golden directory itself and the others in their bank's
    // folder, so the topic's text is a relative path and serves as the row's name too.
    for (const QString& t : topics) {
        for (const char* format : {"gift", "aiken", "moodle-xml", "csv"}) {
            // Aiken holds no line break: the topics with one are refused (see below).
            const bool multiLine = cp1252::decode(readFile(goldenDir() + t)).contains("\r\n");
            if (QLatin1String(format) == QLatin1String("aiken") && multiLine)
                continue;
            QTest::newRow(qPrintable(t + ", " + format)) << t << QString(format);
        }
    }
}

// Every golden topic whose texts fit a format comes back byte for byte through an export
// to it and an import of that export.
void TestTemarioBanks::roundTripOfTheGoldenTopics() {
    QFETCH(QString, topic);
    QFETCH(QString, format);
    ProgramFolder folder;
    const QByteArray bytes = readFile(goldenDir() + topic);
    folder.writeBytes("Original.pre", bytes);
    const QString exported = "exportado." + extensionOf(format);
    // No line may be written on stderr here: a text the format cannot keep would be refused, and
    // that is what the rows have left out.
    TemarioRun r = run(folder, {"exportar", "Original.pre", "--formato", format, "-o", exported});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    r = import(folder, exported, {"Vuelta", "--formato", format});
    // The import's stderr is not compared, because reading CSV reports the separator and the
    // header there even when nothing is wrong. The exit code and the bytes of the new topic
    // decide.
    QCOMPARE(r.code, 0);
    QCOMPARE(folder.readBytes("Vuelta.pre"), bytes);
}

// Each row gives a topic, the export options and the exact report. A topic's problems are all
// listed, not just the first, in the order of its questions and within each one in the order
// question, right answer, wrong answers.
void TestTemarioBanks::exportRefusesWhatDoesNotFit_data() {
    QTest::addColumn<QByteArray>("topic");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("err");
    const QString at = QStringLiteral("Tema.pre, pregunta %1: %2\n");
    // Both values go in through a single arg call, which takes texts alone, so the number is
    // converted first. A percent sign within the message is then left as it is.
    auto line = [&at](int n, const QString& text) { return at.arg(QString::number(n), text); };
    // A question that fits. Put before the faulty ones it makes them number 2 and later, which
    // shows that the report counts the questions of the topic and not the problems.
    const QByteArray fine = record("Bien", "a", "b", "c");

    QTest::newRow("Aiken: line breaks")
        << fine + record("Dos\r\nlíneas", "a", "b\r\nc", "d") << QStringList{"--formato", "aiken"}
        << line(2, "la pregunta tiene saltos de línea, que Aiken no admite (--unir-lineas los "
                   "cambia por espacios)") +
               line(2, "la respuesta incorrecta 1 tiene saltos de línea, que Aiken no admite "
                       "(--unir-lineas los cambia por espacios)") +
               Refused;
    // Texts that are harmless in a topic but would change role in an Aiken file, where a line is
    // understood by how it begins. Written out as they are, the first would be read as option A
    // and the second as the line of the answer.
    QTest::newRow("Aiken: a question that reads as an option or an answer line")
        << record("A. Primera", "a", "b", "c") + record("ANSWER: B", "a", "b", "c")
        << QStringList{"--formato", "aiken"}
        << line(1, "la pregunta empieza como una opción de Aiken («A.»), y se leería como tal") +
               line(2, "la pregunta empieza por «ANSWER:», la línea de la respuesta de Aiken") +
               Refused;
    // Both formats lose blanks at the ends of a text, so the same topic gives the same three lines
    // under either title. At the start a space, a tab or a line break is refused; the message for
    // the end names just tabs and line breaks.
    for (const char* format : {"gift", "aiken"}) {
        const QString title = QLatin1String(format) == QLatin1String("gift") ? "GIFT" : "Aiken";
        QTest::newRow(qPrintable(title + ": spaces and tabs at the ends"))
            << record("  Dos espacios", "a", "\tb", "c\t") << QStringList{"--formato", format}
            << line(1, "la pregunta empieza por un espacio, un tabulador o un salto de línea, "
                       "que " +
                           title + " no guarda") +
                   line(1, "la respuesta incorrecta 1 empieza por un espacio, un tabulador o un "
                           "salto de línea, que " +
                               title + " no guarda") +
                   line(1, "la respuesta incorrecta 2 acaba en un tabulador o un salto de "
                           "línea, que " +
                               title + " no guarda") +
                   Refused;
    }
    // The platform trims every text of Moodle XML, line breaks too; GIFT writes those "\n".
    QTest::newRow("Moodle XML: spaces and line breaks at the ends")
        << record(" Un espacio", "a\r\n", "\r\nb", "c\t") << QStringList{"--formato", "moodle-xml"}
        << line(1, "la pregunta empieza por un espacio, un tabulador o un salto de línea, que "
                   "Moodle XML no guarda") +
               line(1, "la respuesta correcta acaba en un tabulador o un salto de línea, que "
                       "Moodle XML no guarda") +
               line(1, "la respuesta incorrecta 1 empieza por un espacio, un tabulador o un salto "
                       "de línea, que Moodle XML no guarda") +
               line(1, "la respuesta incorrecta 2 acaba en un tabulador o un salto de línea, que "
                       "Moodle XML no guarda") +
               Refused;
    // One topic with a different kind of problem in each question, run against the three formats.
    // The texts blank in question 2 are an empty one and one of two spaces. Question 3 has U+0001,
    // which the report shows as «?» with its code so that the control character itself is not
    // printed. The lone LF of question 4 gets a second line in Aiken, which admits no line break
    // of any sort.
    for (const char* format : {"gift", "aiken", "moodle-xml"}) {
        const QString title = QLatin1String(format) == QLatin1String("gift")    ? "GIFT"
                              : QLatin1String(format) == QLatin1String("aiken") ? "Aiken"
                                                                                : "Moodle XML";
        QTest::newRow(qPrintable(title + ": blanks, control characters, formulas, lone breaks"))
            << fine + record("", "a", "  ", "c") + record("Un \x01", "$$x$$", "b", "c") +
                   record("Salto\nsuelto", "a", "b", "c")
            << QStringList{"--formato", format}
            << line(2, "la pregunta está en blanco") +
                   line(2, "la respuesta incorrecta 1 está en blanco, y una respuesta en blanco "
                           "no cuenta como respuesta") +
                   line(3, "la pregunta tiene el carácter de control «?» (U+0001), que " + title +
                               " no guarda") +
                   line(3, "la respuesta correcta tiene «$$…$$», que se leería como una fórmula") +
                   line(4, "la pregunta tiene un salto de línea suelto (CR o LF sin su pareja), "
                           "que se leería como CR LF") +
                   (title == "Aiken" ? line(4, "la pregunta tiene saltos de línea, que Aiken no "
                                               "admite (--unir-lineas los cambia por espacios)")
                                     : QString()) +
                   Refused;
        // The import refuses a question whose right answer is among the wrong ones.
        QTest::newRow(qPrintable(title + ": the right answer among the wrong ones"))
            << fine + record("Q", "Sí", "No", "Sí") << QStringList{"--formato", format}
            << line(2, "la respuesta correcta y la respuesta incorrecta 2 son iguales, y la "
                       "importación no admite una pregunta así") +
                   Refused;
    }
}

void TestTemarioBanks::exportRefusesWhatDoesNotFit() {
    QFETCH(QByteArray, topic);
    QFETCH(QStringList, options);
    QFETCH(QString, err);
    ProgramFolder folder;
    folder.writeBytes("Tema.pre", topic);
    // Run twice, since output and file are different ways out. The first run must leave standard
    // output empty, so that no half export is taken for a whole one. The second, with -o, must not
    // even create «salida».
    TemarioRun r = run(folder, QStringList{"exportar", "Tema.pre"} + options);
    QCOMPARE(r.err, err);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QByteArray());
    r = run(folder, QStringList{"exportar", "Tema.pre", "-o", "salida"} + options);
    QCOMPARE(r.code, 1);
    QCOMPARE(entries(folder), QStringList{"Tema.pre"});
}

// The six characters that GIFT reads as its own, the backslash and line breaks are escaped;
// a wrong answer that begins like a weight, and an answer that begins like a format, get
// one of their own. Read back, they are the same texts.
void TestTemarioBanks::giftEscapesEveryControlCharacter() {
    ProgramFolder folder;
    // Texts chosen to look like GIFT's own syntax: a question name between double colons, a
    // category line, a comment, a weight, format marks in brackets and an empty answer block. The
    // first question holds a real CR LF, while its last answer holds a backslash followed by the
    // letter n, and the two must not be confused.
    const QByteArray topic = record("::Nombre:: ~a =b #c {d} e:f \\g\r\nh", "=%100%[html]<b>",
                                    "%50% de [plain] #1", "[moodle]~ y \\n") +
                             record("$CATEGORY: x", "//comentario", "T", "{}");
    folder.writeBytes("Tema.pre", topic);
    TemarioRun r = run(folder, {"exportar", "Tema.pre", "--formato", "gift"});
    QCOMPARE(r.code, 0);
    // The CR LF comes out as \n, and the typed backslash and n come out as \\n, so they stay
    // apart. «%50% de…» gets %0% in front, which uses up the place of the weight and leaves %50%
    // as text. «[moodle]…» gets [plain] in front for the same reason. The right answer needs
    // neither, because its escaped equals sign already comes first.
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("[plain]\\:\\:Nombre\\:\\: \\~a \\=b \\#c \\{d\\} e\\:f \\\\g\\nh {\n"
                            "=\\=%100%[html]<b>\n"
                            "~%0%%50% de [plain] \\#1\n"
                            "~[plain][moodle]\\~ y \\\\n\n"
                            "}\n"
                            "\n"
                            "[plain]$CATEGORY\\: x {\n"
                            "=//comentario\n"
                            "~T\n"
                            "~\\{\\}\n"
                            "}\n"));
    const QString gift = QString::fromUtf8(r.out);
    for (const QChar c : QStringLiteral("~=#{}:")) {
        // Each of the six in the topic is written escaped, and no other way.
        const qsizetype unescaped = [&] {
            qsizetype n = 0;
            for (qsizetype i = 0; i < gift.size(); ++i) {
                // A backslash and the character after it are skipped as a pair. Skipping both also
                // handles a doubled backslash properly: the second one does not then hide the
                // character that follows it.
                if (gift.at(i) == QLatin1Char('\\')) {
                    ++i;
                    continue;
                }
                n += gift.at(i) == c ? 1 : 0;
            }
            return n;
        }();
        // What may stand unescaped is the syntax of two questions: one block each gives 2 of
        // either brace, one right answer each gives 2 equals signs, and two wrong answers each
        // give 4 tildes. No hash or colon has a role in this export, so none may be left bare. A
        // question added to the topic changes these counts.
        const qsizetype structural = c == QLatin1Char('{') || c == QLatin1Char('}') ? 2
                                     : c == QLatin1Char('~')                        ? 4
                                     : c == QLatin1Char('=')                        ? 2
                                                                                    : 0;
        QCOMPARE(unescaped, structural);
    }
    folder.writeBytes("tema.gift", r.out);
    r = import(folder, "tema.gift", {"Vuelta", "--formato", "gift"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // The format was named, so stderr is empty, and the topic made from the export equals the
    // first one byte for byte. This closes the circle: the escapes are those that the program's
    // own reader undoes.
    QCOMPARE(folder.readBytes("Vuelta.pre"), topic);
}

// The Moodle XML export read by libxml2's own XML parser, strictly: well-formed UTF-8, one
// single-answer multiple choice per question, the texts as plain_text with their characters
// and line breaks, fractions 100 and 0, and a name from the question's first words.
void TestTemarioBanks::moodleXmlExportIsReadByAnotherParser() {
    ProgramFolder folder;
    // The first question has characters that XML reserves, both kinds of quotes, a line break and
    // the sequence ]]>, which may not stand bare in XML text. The second is long enough for its
    // name to be cut.
    const QList<std::array<QString, 4>> questions{
        {"¿Qué es <b> & \"esto\" en 'HTML'?\r\nSegunda línea", "Una etiqueta <b>", "]]> & <",
         "€\t‰ ñ"},
        {"Una pregunta con un nombre demasiado largo para ser el nombre entero de ella", "a", "b",
         "c"},
    };
    QByteArray topic;
    for (const auto& q : questions)
        topic += record(q[0], q[1], q[2], q[3]);
    folder.writeBytes("Tema.pre", topic);
    const TemarioRun r = run(folder, {"exportar", "Tema.pre", "--formato", "moodle-xml"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"));

    // Without the recover option libxml2 returns no document for XML that is not well-formed, so
    // the check below fails on any such mistake. No encoding is passed, so the one declared by the
    // export is used, and XML_PARSE_NONET keeps the parser off the network.
    xmlDocPtr doc =
        xmlReadMemory(r.out.constData(), int(r.out.size()), "tema.xml", nullptr, XML_PARSE_NONET);
    QVERIFY2(doc, "libxml2 refused the export");
    xmlNode* root = xmlDocGetRootElement(doc);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(root->name)), QStringLiteral("quiz"));
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(doc->encoding)),
             QStringLiteral("UTF-8"));
    const QList<xmlNode*> elements = childElements(root, "question");
    // Checked before the loop, which uses the same index for the elements, the questions and the
    // names; a different count would end the test here instead of reading past a list.
    QCOMPARE(elements.size(), questions.size());
    // The first name stops at the line break of its question. The second stops at a whole word: it
    // has 47 characters, and the next word, «ser», would make 51.
    const QStringList names{"¿Qué es <b> & \"esto\" en 'HTML'?",
                            "Una pregunta con un nombre demasiado largo para"};
    for (int i = 0; i < elements.size(); ++i) {
        xmlNode* q = elements.at(i);
        // An XML parser hands over each line end as a single LF, whether it was written as CR LF
        // or not, so the CR LF of the topic's texts is reduced in the same way before comparing.
        auto lf = [](QString s) { return s.replace("\r\n", "\n"); };
        QCOMPARE(attributeOf(q, "type"), QStringLiteral("multichoice"));
        QCOMPARE(nodeText(childElements(childElements(q, "name").value(0), "text").value(0)),
                 names.at(i));
        xmlNode* text = childElements(q, "questiontext").value(0);
        QCOMPARE(attributeOf(text, "format"), QStringLiteral("plain_text"));
        QCOMPARE(nodeText(childElements(text, "text").value(0)), lf(questions.at(i)[0]));
        QCOMPARE(nodeText(childElements(q, "single").value(0)), QStringLiteral("true"));
        QCOMPARE(nodeText(childElements(q, "shuffleanswers").value(0)), QStringLiteral("true"));
        const QList<xmlNode*> answers = childElements(q, "answer");
        QCOMPARE(answers.size(), 3);
        // Answer 0 must be the right one, with fraction 100, and the two wrong ones follow in
        // their order. The question itself is item 0 of the array, hence the index moved by one
        // when the texts are compared.
        for (int a = 0; a < 3; ++a) {
            QCOMPARE(attributeOf(answers.at(a), "fraction"), a == 0 ? "100" : "0");
            QCOMPARE(attributeOf(answers.at(a), "format"), QStringLiteral("plain_text"));
            QCOMPARE(nodeText(childElements(answers.at(a), "text").value(0)),
                     lf(questions.at(i)[size_t(a + 1)]));
        }
    }
    xmlFreeDoc(doc);
}

// Most rows carry the same question in another form and expect the same record, so a difference in
// the topic points at the reader of that format. What changes from row to row is the notice on
// stderr, which tells how the format was settled.
void TestTemarioBanks::formatsAreRecognisedOrGiven_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QByteArray>("topic");
    const QByteArray one = record("¿Sí?", "Sí", "No", "Quizá");
    QTest::newRow("GIFT") << QByteArray("¿Sí? {=Sí ~No ~Quizá}\n") << QStringList{}
                          << recognised("banco", "GIFT") << one;
    // Without --por-categoria the question goes to the topic named on the command line, and the
    // notice lists the categories that are passed over, so the teacher learns of them.
    QTest::newRow("GIFT, by a category alone")
        << QByteArray("$CATEGORY: a\n\n¿Sí?{\n=Sí\n~No\n~Quizá\n}") << QStringList{}
        << recognised("banco", "GIFT") +
               "trasvelo-temario: banco: sin --por-categoria sus categorías no cuentan y todas "
               "las preguntas van al mismo temario: «a»\n"
        << one;
    // The bytes BF, ED and E1 are «¿», «í» and «á» in Windows-1252 and are not valid UTF-8 here.
    // The file is still read, with a second notice that names the code page used.
    QTest::newRow("Aiken, Windows-1252 with CR LF")
        << QByteArray("\xBFS\xED?\r\nA) S\xED\r\nB) No\r\nC) Quiz\xE1\r\nANSWER: A\r\n")
        << QStringList{}
        << recognised("banco", "Aiken") +
               "trasvelo-temario: banco: no es UTF-8 y se lee como Windows-1252\n"
        << one;
    // The second answer has no fraction at all and counts as a wrong one, like the third, whose
    // fraction is 0. The mark before the first element must not keep the content from being
    // recognised as XML.
    QTest::newRow("Moodle XML with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF<quiz><question type=\"multichoice\"><questiontext "
                      "format=\"plain_text\"><text>¿Sí?</text></questiontext><answer "
                      "fraction=\"100\"><text>Sí</text></answer><answer><text>No</text></"
                      "answer><answer fraction=\"0\"><text>Quizá</text></answer></question></"
                      "quiz>")
        << QStringList{} << recognised("banco", "Moodle XML") << one;
    {
        const QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-16\"?><quiz><question type=\"multichoice\">"
            "<questiontext format=\"plain_text\"><text>¿Sí?</text></questiontext><answer "
            "fraction=\"100\"><text>Sí</text></answer><answer><text>No</text></answer><answer>"
            "<text>Quizá</text></answer></question></quiz>");
        // The bytes come straight from the QString, two for each unit, in the order of the machine
        // that runs the test. They agree with the mark FF FE on a little-endian one.
        QTest::newRow("Moodle XML in UTF-16")
            << QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2)
            << QStringList{} << recognised("banco", "Moodle XML") << one;
    }
    // Braces of a CSV cell hold no answers: the file is still CSV.
    QTest::newRow("CSV with braces")
        << QByteArray("\xC2\xBFS\xC3\xAD {1, 2}?;S\xC3\xAD;No;Quiz\xC3\xA1\r\n") << QStringList{}
        << QStringLiteral("trasvelo-temario: banco: separador «;»; sin cabecera: la línea 1 ya "
                          "es la primera pregunta: «¿Sí {1, 2}?»\n")
        << record("¿Sí {1, 2}?", "Sí", "No", "Quizá");
    // The cell has an answer block like those of GIFT, but --formato is an order and the content
    // is not asked. The braces stay in the question as plain text.
    QTest::newRow("GIFT read as CSV when it is named")
        << QByteArray("\"¿Sí? {=a}\",Sí,No,Quizá\r\n") << QStringList{"--formato", "csv"}
        << QStringLiteral("trasvelo-temario: banco: separador «,»; sin cabecera: la línea 1 ya "
                          "es la primera pregunta: «¿Sí? {=a}»\n")
        << record("¿Sí? {=a}", "Sí", "No", "Quizá");
    // --separador belongs to CSV alone, so giving it settles the format without --formato, even
    // for a line that has an answer block.
    QTest::newRow("a separator means CSV")
        << QByteArray("¿Sí? {=a};Sí;No;Quizá\r\n") << QStringList{"--separador", ";"}
        << QStringLiteral("trasvelo-temario: banco: separador «;»; sin cabecera: la línea 1 ya "
                          "es la primera pregunta: «¿Sí? {=a}»\n")
        << record("¿Sí? {=a}", "Sí", "No", "Quizá");
    // With the format named and nothing else to tell, stderr stays empty. The block is written
    // without any space between its answers, which changes nothing in the record.
    QTest::newRow("GIFT named") << QByteArray("¿Sí?{=Sí~No~Quizá}")
                                << QStringList{"--formato", "gift"} << QString() << one;
}

void TestTemarioBanks::formatsAreRecognisedOrGiven() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QFETCH(QString, err);
    QFETCH(QByteArray, topic);
    ProgramFolder folder;
    folder.writeBytes("banco", bytes);
    const TemarioRun r = import(folder, "banco", QStringList{"Tema"} + options);
    QCOMPARE(r.err, err);
    QCOMPARE(r.code, 0);
    QCOMPARE(folder.readBytes("Tema.pre"), topic);
}

// Mistakes in the order itself, as opposed to the content of a file. These end with exit code 2,
// where a bank or topic that is refused ends with 1. Names of formats are matched as they are
// written, so «GIFT» in capitals is not valid.
void TestTemarioBanks::wrongCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("err");
    QTest::newRow("unknown format")
        << QStringList{"importar", "b.gift", "Tema", "--formato", "xml"}
        << "trasvelo-temario: formato no válido: «xml» (use csv, gift, aiken o moodle-xml)\n";
    QTest::newRow("unknown export format")
        << QStringList{"exportar", "Tema.pre", "--formato", "GIFT"}
        << "trasvelo-temario: formato no válido: «GIFT» (use csv, gift, aiken o moodle-xml)\n";
    QTest::newRow("a separator for GIFT")
        << QStringList{"importar", "b.gift", "Tema", "--formato", "gift", "--separador", ";"}
        << "trasvelo-temario: --separador solo vale para el formato csv\n";
    QTest::newRow("a separator for an Aiken export")
        << QStringList{"exportar", "Tema.pre", "--formato", "aiken", "--separador", ";"}
        << "trasvelo-temario: --separador solo vale para el formato csv\n";
    QTest::newRow("joined lines for GIFT")
        << QStringList{"exportar", "Tema.pre", "--formato", "gift", "--unir-lineas"}
        << "trasvelo-temario: --unir-lineas solo vale para el formato aiken\n";
    // An export without --formato is in CSV, so --unir-lineas has no place there and is refused
    // rather than passed over.
    QTest::newRow("joined lines for CSV")
        << QStringList{"exportar", "Tema.pre", "--unir-lineas"}
        << "trasvelo-temario: --unir-lineas solo vale para el formato aiken\n";
    QTest::newRow("categories and adding")
        << QStringList{"importar", "b.gift", "Tema", "--por-categoria", "--añadir"}
        << "trasvelo-temario: --por-categoria crea temarios nuevos y no va con --añadir\n";
    QTest::newRow("no name without categories")
        << QStringList{"importar", "b.gift"}
        << "trasvelo-temario: faltan argumentos de «importar»\n«trasvelo-temario importar "
           "--help» explica la orden.\n";
    // The options of banks with a CSV file: named, implied by a separator, or recognised.
    const QString help = "«trasvelo-temario importar --help» explica la orden.\n";
    // The three rows from here on reach CSV by different ways: named with --formato, implied by
    // --separador, and found in the file's content. The message differs in each case. The last one
    // says that the content decided and that --formato can change it, as the user gave no format.
    QTest::newRow("two wrong answers for CSV")
        << QStringList{"importar", "b.gift", "Tema", "--formato", "csv", "--dos-falsas"}
        << "trasvelo-temario: --dos-falsas solo vale para GIFT, Aiken y Moodle XML, y el formato "
           "es CSV\n" +
               help;
    QTest::newRow("skipping others with a separator")
        << QStringList{"importar", "b.gift",         "Tema",        "--separador",
                       ";",        "--omitir-otras", "--dos-falsas"}
        << "trasvelo-temario: --dos-falsas y --omitir-otras solo valen para GIFT, Aiken y Moodle "
           "XML, y el formato es CSV\n" +
               help;
    QTest::newRow("categories of a file recognised as CSV")
        << QStringList{"importar", "c.csv", "--por-categoria"}
        << "trasvelo-temario: c.csv es CSV, por su contenido, y --por-categoria solo vale para "
           "GIFT, Aiken y Moodle XML (--formato fija el formato)\n" +
               help;
}

void TestTemarioBanks::wrongCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    ProgramFolder folder;
    // The bank, the CSV file and the topic all exist and are good, so the message cannot come from
    // a file that is absent or faulty. They must also be the same three files afterwards.
    folder.writeBytes("b.gift", "¿Sí?{=Sí~No~Quizá}");
    folder.writeBytes("c.csv", "¿Sí?;Sí;No;Quizá\r\n");
    folder.writeBytes("Tema.pre", record("a", "b", "c", "d"));
    const TemarioRun r = run(folder, arguments);
    QCOMPARE(r.err, err);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(entries(folder), (QStringList{"Tema.pre", "b.gift", "c.csv"}));
}

void TestTemarioBanks::banksThatCannotBeRead_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("err");
    auto at = [](int line, const QString& text) {
        return QStringLiteral("banco, línea %1: %2\n").arg(QString::number(line), text);
    };
    QTest::newRow("GIFT: a brace never closed")
        << "gift" << QByteArray("Bien {=a ~b ~c}\n\nUna\n{=a ~b\n~c\n")
        << at(4, "una llave «{» no tiene su pareja (escriba \\{ o \\} para verla en el texto)");
    QTest::newRow("GIFT: a closing brace first")
        << "gift" << QByteArray("Mal } y {=a ~b ~c")
        << at(1, "una llave «}» no tiene su pareja (escriba \\{ o \\} para verla en el texto)");
    QTest::newRow("GIFT: two answer blocks")
        << "gift" << QByteArray("// dos\nUna {=a ~b ~c} y otra\n{=d ~e ~f}")
        << at(3, "la pregunta tiene más de un bloque de respuestas {…} (escriba \\{ o \\} para "
                 "ver una llave en el texto)");
    QTest::newRow("GIFT: a name never closed")
        << "gift" << QByteArray("::Nombre: sin cierre {=a ~b ~c}")
        << at(1, "falta el «::» que cierra el nombre de la pregunta (escriba \\: para verlo en "
                 "el texto)");
    QTest::newRow("Aiken: no answer line")
        << "aiken"
        << QByteArray("Una\nA. a\nB. b\nC. c\nANSWER: A\n\nDos\nA. a\nB. b\n\nTres\nA. x\n")
        << at(7, "a la pregunta «Dos» le falta su línea «ANSWER: letra» antes de la línea 11") +
               at(11, "a la pregunta «Tres» le falta su línea «ANSWER: letra»");
    QTest::newRow("Aiken: an answer that names no option")
        << "aiken" << QByteArray("Una\nA. a\nB. b\nB. c\nANSWER: D\n")
        << at(4, "la opción B se repite") +
               at(5, "«ANSWER: D» no nombra una de las opciones de la pregunta (ABB)");
    QTest::newRow("Aiken: an answer line alone")
        << "aiken" << QByteArray("\n\nANSWER: A\n")
        << at(3, "una línea «ANSWER:» sin pregunta ni opciones antes");
    QTest::newRow("Moodle XML: not well-formed")
        << "moodle-xml"
        << QByteArray("<quiz>\n<question type=\"multichoice\">\n<name><text>a</name>\n</quiz>")
        << at(3, "el XML no está bien formado: </name> cierra un elemento, pero el abierto es "
                 "<text>");
    QTest::newRow("Moodle XML: cut short")
        << "moodle-xml" << QByteArray("<quiz>\n<question type=\"multichoice\">\n")
        << at(3, "el archivo acaba antes de cerrar sus elementos");
    QTest::newRow("Moodle XML: another root")
        << "moodle-xml" << QByteArray("<?xml version=\"1.0\"?>\n\n<banco/>")
        << at(3, "la raíz es <banco> y la de un banco Moodle XML es <quiz>");
    // XML itself defines just five named entities and &nbsp; is not one of them, though HTML has
    // it. The message shows the two ways of writing HTML inside an element.
    QTest::newRow("Moodle XML: an entity of HTML")
        << "moodle-xml" << QByteArray("<quiz>\n<question type=\"multichoice\"><text>a&nbsp;b")
        << at(2, "la entidad «&nbsp;» no está definida en el archivo (en XML, el HTML de un "
                 "texto va escapado, &amp;nbsp;, o en una sección CDATA)");
    // Here the XML is well-formed and the mistakes are in what it says, so the reading goes on and
    // all four are listed, each at its own line. The question without a type does not stop the
    // next one from being examined.
    QTest::newRow("Moodle XML: a type, a format and a fraction that are wrong")
        << "moodle-xml"
        << QByteArray("<quiz>\n<question>\n</question>\n<question type=\"multichoice\">\n"
                      "<questiontext format=\"rtf\"><text>a</text></questiontext>\n"
                      "<answer fraction=\"cien\"><text>b</text></answer>\n"
                      "<answer><text><p>c</p></text></answer>\n</question></quiz>")
        << at(2, "a <question> le falta su atributo type") +
               at(5, "formato de texto desconocido «rtf» (se leen html, plain_text, "
                     "moodle_auto_format y markdown)") +
               at(6, "la fracción «cien» de una respuesta no es un número") +
               at(7, "<text> lleva elementos dentro; su HTML va escapado (&lt;p&gt;) o en una "
                     "sección CDATA");
}

void TestTemarioBanks::banksThatCannotBeRead() {
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, err);
    ProgramFolder folder;
    folder.writeBytes("banco", bytes);
    // The options that make the import more lenient are given on purpose: a bank that cannot be
    // read must be refused with them too, and not have the faulty question skipped. With the
    // format named, the report starts directly with the problems.
    const TemarioRun r =
        import(folder, "banco", {"Tema", "--formato", format, "--omitir-otras", "--dos-falsas"});
    QCOMPARE(r.err, err + Refused);
    QCOMPARE(r.code, 1);
    QCOMPARE(entries(folder), QStringList{"banco"});
}

// A field takes 600 characters of Windows-1252. The rows try the limit from both sides and then
// characters the code page does not have. An empty `topic` means that the bank must be refused.
void TestTemarioBanks::textsMustFitAField_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QByteArray>("topic"); // empty when refused
    const QByteArray x600(600, 'x');
    auto at = [](int line, const QString& text) {
        return QStringLiteral("banco, línea %1: %2\n").arg(QString::number(line), text);
    };
    QTest::newRow("GIFT: 600 characters fit")
        << "gift"
        << "Q {=" + x600 + " ~b ~c}" << QString() << record("Q", QString(x600), "b", "c");
    QTest::newRow("GIFT: 601 do not")
        << "gift"
        << "Q {\n=a\n~" + x600 + "x\n~c}"
        << at(3, "«Q», la respuesta incorrecta 1: ocupa 601 caracteres y caben 600 (un salto de "
                 "línea cuenta 2)") +
               Refused
        << QByteArray();
    // The \n of GIFT becomes CR LF in the topic, so the length is 300 + 2 + 299 = 601. Counted as
    // one character it would be 600 and pass. The question is quoted by its first 40 characters
    // and an ellipsis.
    QTest::newRow("GIFT: a line break counts two")
        << "gift"
        << "[plain]" + QByteArray(300, 'x') + "\\n" + QByteArray(299, 'x') + " {=a ~b ~c}"
        << at(1, "«" + QString(40, 'x') +
                     "…», la pregunta: ocupa 601 caracteres y caben 600 (un salto de línea cuenta "
                     "2)") +
               Refused
        << QByteArray();
    // The characters the GIFT reader keeps for escaped ones are refused as they stand in the
    // file, before they could pass for an escaped brace.
    QTest::newRow("GIFT: a character the reader keeps for itself")
        << "gift" << QByteArray("// Reservado\n\n¿Qué es \xEF\x9D\xBB? {=a ~b ~c}")
        << at(3, "el carácter «\uF77B» (U+F77B) no existe en Windows-1252, la página de códigos "
                 "de los temarios") +
               Refused
        << QByteArray();
    QTest::newRow("GIFT: a character outside the code page")
        << "gift" << QByteArray("// Un muñeco\n\n¿Qué es ☃? {=un muñeco ~b ~c}")
        << at(3, "«¿Qué es ☃?», la pregunta: el carácter «☃» (U+2603) no existe en "
                 "Windows-1252, la página de códigos de los temarios") +
               Refused
        << QByteArray();
    // The reference is escaped twice. XML turns &amp;#9731; into &#9731;, and since the answer
    // takes the question's html format, that is then read as the character U+2603. Number 8364 is
    // the euro sign, which the code page has, so just the second one is reported.
    QTest::newRow("Moodle XML: a reference to a character outside the code page")
        << "moodle-xml"
        << QByteArray("<quiz>\n<question type=\"multichoice\">\n<questiontext "
                      "format=\"html\"><text>a</text></questiontext>\n<answer "
                      "fraction=\"100\"><text>&amp;#8364; y &amp;#9731;</text></answer>\n"
                      "<answer><text>b</text></answer><answer><text>c</text></answer>"
                      "</question></quiz>")
        << at(4, "«a», la respuesta correcta: el carácter «☃» (U+2603) no existe en "
                 "Windows-1252, la página de códigos de los temarios") +
               Refused
        << QByteArray();
    // U+1F600 takes two UTF-16 units. The message must name it as one character with its full
    // number and not as two halves.
    QTest::newRow("Aiken: the emoji of an answer")
        << "aiken" << QByteArray("Q\nA. a\nB. \xF0\x9F\x98\x80\nC. c\nANSWER: A\n")
        << at(3, "«Q», la respuesta incorrecta 1: el carácter «😀» (U+1F600) no existe en "
                 "Windows-1252, la página de códigos de los temarios") +
               Refused
        << QByteArray();
}

void TestTemarioBanks::textsMustFitAField() {
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, err);
    QFETCH(QByteArray, topic);
    ProgramFolder folder;
    folder.writeBytes("banco", bytes);
    const TemarioRun r = import(folder, "banco", {"Tema", "--formato", format});
    QCOMPARE(r.err, err);
    // Accepted and refused rows share the test: the same emptiness of `topic` gives the exit code
    // here and the choice below between an untouched folder and a topic with exact bytes.
    QCOMPARE(r.code, topic.isEmpty() ? 1 : 0);
    if (topic.isEmpty())
        QCOMPARE(entries(folder), QStringList{"banco"});
    else
        QCOMPARE(folder.readBytes("Tema.pre"), topic);
}

void TestTemarioBanks::declaredEncodingsAreHonoured_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("err");
    // Bytes in Windows-1252, where 80 is the euro sign; in Latin-1 that byte is a control
    // character, so the row also tells those two encodings apart. The literal is split after \xBF
    // because the C that follows is a hexadecimal digit and would be taken as part of the escape.
    const QByteArray body = "<quiz><question type=\"multichoice\"><questiontext "
                            "format=\"plain_text\"><text>\xBF"
                            "Cu\xE1nto es 1 \x80?</text>"
                            "</questiontext><answer fraction=\"100\"><text>Cien c\xE9ntimos"
                            "</text></answer><answer><text>Diez</text></answer><answer>"
                            "<text>Mil</text></answer></question></quiz>";
    // The declaration says what the bytes are, so the import has nothing to guess and writes no
    // notice about Windows-1252.
    QTest::newRow("windows-1252") << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" + body
                                  << QString();
    // The same bank decoded and encoded again, so the declaration is true of its bytes. The other
    // rows change the encoding and must still end in the same record.
    QTest::newRow("UTF-8, said") << QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n%1")
                                        .arg(cp1252::decode(body))
                                        .toUtf8()
                                 << QString();
    QByteArray utf16 = "\xFF\xFE";
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n") + cp1252::decode(body);
    // The units are copied in the order of the machine, which has to be little-endian to agree
    // with the mark put before them.
    utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16 with a byte-order mark") << utf16 << QString();
    // An encoding nobody knows is refused with its name, at the line of the declaration, instead
    // of reading the bytes under another one.
    QTest::newRow("an encoding that does not exist")
        << "<?xml version=\"1.0\" encoding=\"x-trasvelo\"?>\n" + body
        << "banco.xml, línea 1: la codificación que declara el archivo, «x-trasvelo», no se "
           "conoce\n" +
               Refused;
}

void TestTemarioBanks::declaredEncodingsAreHonoured() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, err);
    ProgramFolder folder;
    folder.writeBytes("banco.xml", bytes);
    const TemarioRun r = import(folder, "banco.xml", {"Tema", "--formato", "moodle-xml"});
    QCOMPARE(r.err, err);
    QCOMPARE(r.code, err.isEmpty() ? 0 : 1);
    // All readable rows must give this one record, with the accents and the euro sign in the code
    // page of the topics.
    if (err.isEmpty())
        QCOMPARE(folder.readBytes("Tema.pre"),
                 record("¿Cuánto es 1 €?", "Cien céntimos", "Diez", "Mil"));
}

// The files expected are written as «Uno.pre 2»: the name, a space and the number of questions.
// Their order is that of the lines on standard output. An empty list means a refusal.
void TestTemarioBanks::categoriesMakeTopics_data() {
    QTest::addColumn<QByteArray>("gift");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("topics"); // the files made, with their question counts
    const QByteArray q = "Q {=a ~b ~c}\n\n";
    // One question for Uno, two for Dos and one more for Uno, so the second visit must add to the
    // topic of the first: two questions in each, four in all. The questions are identical, which
    // is no reason to refuse them.
    const QByteArray categories = "$CATEGORY: $course$/top/Uno\n\n" + q +
                                  "$CATEGORY: $course$/top/Dos\n\n" + q + q +
                                  "$CATEGORY: $course$/top/Uno\n\n" + q;
    auto at = [](int line, const QString& text) {
        return QStringLiteral("banco.gift, línea %1: %2\n").arg(QString::number(line), text);
    };
    QTest::newRow("one topic a category, a category met twice")
        << categories << QStringList{"--por-categoria"} << 0 << QString()
        << QStringList{"Uno.pre 2", "Dos.pre 2"};
    QTest::newRow("without the option, one topic")
        << categories << QStringList{"Todo"} << 0
        << "trasvelo-temario: banco.gift: sin --por-categoria sus categorías no cuentan y todas "
           "las preguntas van al mismo temario: «$course$/top/Uno», «$course$/top/Dos»\n"
        << QStringList{"Todo.pre 4"};
    // The questions of the bank that precede any category have no name to go by, so an import
    // without NOMBRE is refused at the first of them. The next row gives a name and the same bank
    // goes in.
    QTest::newRow("questions before any category need a name")
        << q + categories << QStringList{"--por-categoria"} << 1
        << at(1, "las preguntas sin categoría, desde esta, necesitan el NOMBRE de un temario") +
               Refused
        << QStringList{};
    QTest::newRow("questions before any category go to the name given")
        << q + categories << QStringList{"Sueltas", "--por-categoria"} << 0 << QString()
        << QStringList{"Sueltas.pre 1", "Uno.pre 2", "Dos.pre 2"};
    // A category's last part gives a topic name: letters without accents, numbers in
    // words, other signs as spaces, cut at a whole word.
    QTest::newRow("a category's name with accents and a number")
        << "$CATEGORY: Ciencias/Matemáticas 1\n\n" + q << QStringList{"--por-categoria"} << 0
        << at(1, "la categoría «Ciencias/Matemáticas 1» da el temario «Matematicas uno»")
        << QStringList{"Matematicas uno.pre 1"};
    QTest::newRow("Spanish categories")
        << "$CATEGORY: $course$/top/Geografía\n\n" + q +
               "$CATEGORY: $course$/top/Física y Química: 2º ESO\n\n" + q +
               "$CATEGORY: $course$/top/Tema 12\n\n" + q +
               "$CATEGORY: $course$/top/Ciencias de la naturaleza y del medio ambiente\n\n" + q +
               "$CATEGORY: $course$/top/Historia de España\n\n" + q
        << QStringList{"--por-categoria"} << 0
        << at(1, "la categoría «$course$/top/Geografía» da el temario «Geografia»") +
               at(5, "la categoría «$course$/top/Física y Química: 2º ESO» da el temario «Fisica "
                     "y Quimica dos ESO»") +
               at(9, "la categoría «$course$/top/Tema 12» da el temario «Tema doce»") +
               at(13, "la categoría «$course$/top/Ciencias de la naturaleza y del medio ambiente» "
                      "da el temario «Ciencias de la naturaleza y del medio»")
        << QStringList{"Geografia.pre 1", "Fisica y Quimica dos ESO.pre 1", "Tema doce.pre 1",
                       "Ciencias de la naturaleza y del medio.pre 1", "Historia de España.pre 1"};
    // Two different categories that lose their difference on the way to a name. Unlike one
    // category met twice, they are not joined: the import is refused and the message names both.
    QTest::newRow("two categories that give one name")
        << "$CATEGORY: A/Física\n\n" + q + "$CATEGORY: B/Fisica\n\n" + q
        << QStringList{"--por-categoria"} << 1
        << at(1, "la categoría «A/Física» da el temario «Fisica»") +
               at(5, "la categoría «B/Fisica» daría el mismo temario, Fisica.pre, que la "
                     "categoría «A/Física»") +
               Refused
        << QStringList{};
    QTest::newRow("a category that gives no name")
        << "$CATEGORY: Signos/¿?\n\n" + q << QStringList{"--por-categoria"} << 1
        << at(1, "la categoría «Signos/¿?» no da nombre de temario: a «¿?» no le queda ninguna "
                 "letra") +
               Refused
        << QStringList{};
    // The names differ just in a capital. They count as the same topic, so the second is refused
    // at its own line.
    QTest::newRow("two categories, one topic")
        << "$CATEGORY: A/Historia\n\n" + q + "$CATEGORY: B/historia\n\n" + q
        << QStringList{"--por-categoria"} << 1
        << at(5, "la categoría «B/historia» daría el mismo temario, historia.pre, que la "
                 "categoría «A/Historia»") +
               Refused
        << QStringList{};
    // The category gives «Existe» and the folder has EXISTE.pre: the comparison with existing
    // topics passes over capitals too, and the message uses the name of the file that is there.
    QTest::newRow("an existing topic is never replaced")
        << "$CATEGORY: A/Existe\n\n" + q << QStringList{"--por-categoria"} << 1
        << at(1, "ya existe el temario EXISTE.pre y no se reemplaza (--por-categoria solo crea "
                 "temarios nuevos)") +
               Refused
        << QStringList{};
    // In a category path a double slash stands for a slash within a name. The topic comes from
    // what follows the last single slash, so no notice is due.
    QTest::newRow("a category of escaped slashes")
        << "$CATEGORY: $course$/top/Lengua//Literatura/Poesia y prosa\n\n" + q
        << QStringList{"--por-categoria"} << 0 << QString() << QStringList{"Poesia y prosa.pre 1"};
    QTest::newRow("a category without questions makes no topic")
        << "$CATEGORY: Vacia\n\n$CATEGORY: Llena\n\n" + q << QStringList{"--por-categoria"} << 0
        << QString() << QStringList{"Llena.pre 1"};
    // The topic depends on the questions that remain after skipping. «Otras» has just a true or
    // false question, so once that is skipped no Otras.pre is made, not even an empty one.
    QTest::newRow("skipped questions leave no topic")
        << "$CATEGORY: Otras\n\nV o F {T}\n\n$CATEGORY: Llena\n\n" + q
        << QStringList{"--por-categoria", "--omitir-otras"} << 0
        << at(3, "se omite «V o F»: es una pregunta de verdadero o falso")
        << QStringList{"Llena.pre 1"};
}

void TestTemarioBanks::categoriesMakeTopics() {
    QFETCH(QByteArray, gift);
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, err);
    QFETCH(QStringList, topics);
    ProgramFolder folder;
    folder.writeBytes("banco.gift", gift);
    // Present in every row, so each import is also tried next to a topic that is not its own; it
    // is compared again at the end.
    folder.writeBytes("EXISTE.pre", record("Vieja", "a", "b", "c"));
    const TemarioRun r = import(folder, "banco.gift", QStringList{"--formato", "gift"} + options);
    QCOMPARE(r.err, err);
    QCOMPARE(r.code, code);
    QStringList expected{"EXISTE.pre", "banco.gift"};
    QString out;
    for (const QString& t : topics) {
        // The number is what follows the last space and the name is all that precedes it, because
        // names may have spaces: «Matematicas uno.pre 1» gives «Matematicas uno.pre» and 1.
        const QString name = t.section(' ', 0, -2);
        const int n = t.section(' ', -1).toInt();
        expected.append(name);
        // A topic is nothing but records of a fixed length, one per question, so its size tells
        // how many it holds.
        QCOMPARE(folder.readBytes(name).size(), qsizetype(n) * RegPre::RecordLength);
        out += QStringLiteral("%1: %2 %3; tiene %2 %4\n")
                   .arg(name, QString::number(n),
                        n == 1 ? "pregunta importada" : "preguntas importadas",
                        n == 1 ? "pregunta" : "preguntas");
    }
    // Standard output keeps the order in which the topics were listed, while the files are
    // compared sorted. For a refused import `out` is still empty here, so nothing may have been
    // printed.
    QCOMPARE(QString::fromUtf8(r.out), out);
    expected.sort();
    QStringList found = entries(folder);
    found.sort();
    QCOMPARE(found, expected);
    QCOMPARE(folder.readBytes("EXISTE.pre"), record("Vieja", "a", "b", "c"));
}

// --añadir puts a bank's questions after a topic's own, as for a CSV file.
void TestTemarioBanks::aBankAddsToATopic() {
    ProgramFolder folder;
    const QByteArray old = record("Vieja", "a", "b", "c");
    folder.writeBytes("Historia.pre", old);
    folder.writeBytes("nuevas.txt", "Nueva\nA. a\nB. b\nC. c\nANSWER: C\n");
    const TemarioRun r =
        import(folder, "nuevas.txt", {"historia", "--añadir", "--formato", "aiken"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("Historia.pre: 1 pregunta importada; tiene 2 preguntas\n"));
    // The old record stays in front, unchanged. The answer line names option C, so «c» goes first,
    // in the place of the right answer, and the wrong ones keep their order, «a» and «b». The name
    // was given in small letters and the existing Historia.pre was found.
    QCOMPARE(folder.readBytes("Historia.pre"), old + record("Nueva", "c", "a", "b"));
}

// Topics of several categories are all made or none: when one cannot be written (here past
// the most bytes a file may take), those already written are removed again.
void TestTemarioBanks::topicsWrittenBeforeAFailureAreRemoved() {
    ProgramFolder folder;
    QByteArray gift = "$CATEGORY: Corta\n\nQ {=a ~b ~c}\n\n$CATEGORY: Larga\n\n";
    for (int i = 0; i < 3; ++i)
        gift += "Q {=a ~b ~c}\n\n";
    folder.writeBytes("banco.gift", gift);
    // The limit is one byte short of three records. Corta, with one question, is written; Larga,
    // with three, fails at the very end. The order of the categories matters: the topic that fits
    // has to come first, or there would be nothing to remove. runTemario is called directly
    // because import has no argument for the limit.
    const TemarioRun r = runTemario({"importar", "banco.gift", "--por-categoria", "--carpeta", "."},
                                    folder.path(), Output::Captured, 3 * RegPre::RecordLength - 1);
    QCOMPARE(r.err, recognised("banco.gift", "GIFT") +
                        "trasvelo-temario: no se ha escrito Larga.pre: Error de entrada/salida en "
                        "el dispositivo\n"
                        "trasvelo-temario: se han quitado los temarios ya escritos: Corta.pre\n" +
                        Refused);
    QCOMPARE(r.code, 1);
    // Corta was written for a moment, yet standard output must not announce it, as it no longer
    // exists when the program ends.
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(entries(folder), QStringList{"banco.gift"});
}

// Rows that end in the exact texts of the teacher or in a refusal with its reason. `topics` and
// `contents` go in pairs and must have the same length, since the test reads both with one index.
// The lines that begin with `gift`, `aiken` or `xml` expect the notice of a recognised format
// before the rest.
void TestTemarioBanks::whatTheTeacherWroteOrNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options"); // after the file
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("topics"); // the files made, none when refused
    QTest::addColumn<QByteArrayList>("contents");
    auto at = [](int line, const QString& text) {
        return QStringLiteral("banco, línea %1: %2\n").arg(QString::number(line), text);
    };
    const QString gift = recognised("banco", "GIFT");
    const QString aiken = recognised("banco", "Aiken");
    const QString xml = recognised("banco", "Moodle XML");
    const QString cp1252 = "trasvelo-temario: banco: no es UTF-8 y se lee como Windows-1252\n";
    const QStringList tema{"Tema.pre"};
    const QByteArray rio = record("¿Qué río?", "El Ebro", "El Tajo", "El Duero");
    const QByteArray abc = record("Q", "a", "b", "c");

    // Files of another encoding than UTF-8 or Windows-1252.
    const QString riverGift = "[plain]¿Qué río? {=El Ebro ~El Tajo ~El Duero}\r\n";
    const QString riverAiken =
        "¿Qué río?\r\nA) El Ebro\r\nB) El Tajo\r\nC) El Duero\r\nANSWER: A\r\n";
    QTest::newRow("GIFT in UTF-16, as Notepad saves it")
        << utf16(riverGift, true) << QStringList{"Tema"} << gift << 0 << tema
        << QByteArrayList{rio};
    QTest::newRow("Aiken in UTF-16, the other byte order")
        << utf16(riverAiken, false) << QStringList{"Tema"} << aiken << 0 << tema
        << QByteArrayList{rio};
    QTest::newRow("CSV in UTF-16")
        << utf16("¿Qué río?;El Ebro;El Tajo;El Duero\r\n", true) << QStringList{"Tema"}
        << "trasvelo-temario: banco: separador «;»; sin cabecera: la línea 1 ya es la primera "
           "pregunta: «¿Qué río?»\n"
        << 0 << tema << QByteArrayList{rio};
    // The lone problem quotes text from the file. If the UTF-16 had been read byte by byte, the
    // quoted letters would carry zero bytes between them, which the test looks for in each
    // message.
    QTest::newRow("UTF-16 Aiken refused: its message has no zero byte")
        << utf16("¿Qué río?\r\nA) El Ebro\r\nB) El Tajo\r\nANSWER: C\r\n", true)
        << QStringList{"Tema"}
        << aiken + at(4, "«ANSWER: C» no nombra una de las opciones de la pregunta (AB)") + Refused
        << 1 << QStringList{} << QByteArrayList{};
    // Valid UTF-16 in all but its mark. The import recognises the pattern of zero bytes, but it
    // asks for another file instead of guessing the byte order. It does so before looking for the
    // format, so no notice precedes the problem.
    QTest::newRow("UTF-16 without its mark is refused")
        << utf16(riverAiken, true, false) << QStringList{"Tema"}
        << at(1, "el archivo tiene bytes nulos uno sí y otro no, como el UTF-16 sin marca de orden "
                 "de bytes: guárdelo en UTF-8 (o en UTF-16 con su marca)") +
               Refused
        << 1 << QStringList{} << QByteArrayList{};

    // A line of Windows-1252 pasted into UTF-8.
    const QByteArray peru = "\xBF"
                            "Cu\xE1l es la capital de Per\xFA? {=Lima ~Quito ~Bogot\xE1}\n";
    // One line in another encoding among lines that are UTF-8 with accents. Reading it all as
    // Windows-1252 would spoil the good lines, so the bank is refused; the message names the odd
    // line, 3, and one of the good ones.
    QTest::newRow("GIFT: UTF-8 with a line of Windows-1252")
        << "¿Qué río? {=El Ebro ~El Tajo ~El Duero}\n\n" + peru << QStringList{"Tema"}
        << gift +
               at(3, "la línea 3 no es UTF-8 y otras sí lo son (la 1, por ejemplo): guarde el "
                     "archivo entero en UTF-8") +
               Refused
        << 1 << QStringList{} << QByteArrayList{};
    QTest::newRow("Aiken: UTF-8 with a line of Windows-1252")
        << QByteArray(
               "¿Qué río?\nA) El Ebro\nB) El Tajo\nC) El Duero\nANSWER: A\n\n\xBFQu\xE9?\nA) a\nB) "
               "b\nC) c\nANSWER: A\n")
        << QStringList{"Tema"}
        << aiken +
               at(7, "la línea 7 no es UTF-8 y otras sí lo son (la 1, por ejemplo): guarde "
                     "el archivo entero en UTF-8") +
               Refused
        << 1 << QStringList{} << QByteArrayList{};
    QTest::newRow("CSV: UTF-8 with a line of Windows-1252")
        << QByteArray("¿Qué río?;El Ebro;El Tajo;El Duero\r\n\xBFQu\xE9?;a;b;c\r\n")
        << QStringList{"Tema"}
        << at(2, "la línea 2 no es UTF-8 y otras sí lo son (la 1, por ejemplo): guarde el "
                 "archivo entero en UTF-8") +
               Refused
        << 1 << QStringList{} << QByteArrayList{};
    // The same line that was refused above, now alone in the file. No line is valid UTF-8 with
    // accents, so nothing contradicts Windows-1252 and it is read as such, with a notice.
    QTest::newRow("GIFT of Windows-1252 says so")
        << peru << QStringList{"Tema"} << gift + cp1252 << 0 << tema
        << QByteArrayList{record("¿Cuál es la capital de Perú?", "Lima", "Quito", "Bogotá")};

    // A category line glued to a question.
    QTest::newRow("GIFT: a category and its question without a blank line")
        << QByteArray("$CATEGORY: $course$/top/Rios\n¿Qué río? {=El Ebro ~El Tajo ~El Duero}\n")
        << QStringList{"--por-categoria"} << gift << 0 << QStringList{"Rios.pre"}
        << QByteArrayList{rio};
    // The category line ends the question before it even without a blank line between them. «Q»
    // precedes the category and goes to the name given, and the second question goes to Rios.
    QTest::newRow("GIFT: a question and the next category without a blank line")
        << QByteArray("Q {=a ~b ~c}\n$CATEGORY: $course$/top/Rios\n\n¿Qué río? {=El Ebro ~El "
                      "Tajo ~El Duero}\n")
        << QStringList{"Tema", "--por-categoria"} << gift << 0
        << QStringList{"Tema.pre", "Rios.pre"} << QByteArrayList{abc, rio};

    // HTML whose meaning would change.
    QTest::newRow("a superscript the code page has")
        << QByteArray("[html]¿Cuánto es 3<sup>2</sup>? {=9 ~6 ~5}") << QStringList{"Tema"} << gift
        << 0 << tema << QByteArrayList{record("¿Cuánto es 3²?", "9", "6", "5")};
    // Windows-1252 has raised figures for one, two and three but none for zero. Dropping the
    // markup would turn two to the tenth into 210, another number, so the question is refused. The
    // row before, with a raised 2, has a character to go to.
    QTest::newRow("a superscript it has not")
        << QByteArray("[html]¿Cuánto es 2<sup>10</sup>? {=1024 ~20 ~210}") << QStringList{"Tema"}
        << gift +
               at(1, "«¿Cuánto es 2?»: la pregunta tiene el superíndice «10», que el texto de "
                     "un temario no puede mostrar (--omitir-otras la omite)") +
               Refused
        << 1 << QStringList{} << QByteArrayList{};
    // --omitir-otras turns the refusal into a notice: that question is left out and the next one
    // is imported.
    QTest::newRow("a subscript, skipped")
        << QByteArray("[html]¿Qué es H<sub>2</sub>O? {=Agua ~Sal ~Aire}\n\nQ {=a ~b ~c}")
        << QStringList{"Tema", "--omitir-otras"}
        << gift + at(1, "se omite «¿Qué es HO?»: la pregunta tiene el subíndice «2», que el texto "
                        "de un temario no puede mostrar")
        << 0 << tema << QByteArrayList{abc};
    // The Spanish text is second in the file and its code is es_mx, not plain es, and it is still
    // the one taken. The notice lists the languages found, so the choice can be seen.
    QTest::newRow("languages: the Spanish one")
        << QByteArray("[html]<span class=\"multilang\" lang=\"en\">Which river?</span> <span "
                      "class=\"multilang\" lang=\"es_mx\">¿Qué río?</span> {=El Ebro ~El Tajo ~El "
                      "Duero}")
        << QStringList{"Tema"}
        << gift + at(1, "«¿Qué río?»: la pregunta tiene el texto en varios idiomas (en, es_mx) y "
                        "se toma el español, «es_mx»")
        << 0 << tema << QByteArrayList{rio};
    QTest::newRow("languages: none Spanish, the first")
        << QByteArray("[html]<span lang=\"ca\" class=\"multilang\">Quin riu?</span><span "
                      "lang=\"en\" class=\"multilang\">Which river?</span> {=El Ebro ~El Tajo ~El "
                      "Duero}")
        << QStringList{"Tema"}
        << gift + at(1, "«Quin riu?»: la pregunta tiene el texto en varios idiomas (ca, en), "
                        "ninguno en español, y se toma el primero, «ca»")
        << 0 << tema << QByteArrayList{record("Quin riu?", "El Ebro", "El Tajo", "El Duero")};

    // Moodle XML's own defaults.
    const QByteArray tags = "<answer fraction=\"100\"><text>La etiqueta &lt;p&gt;</text></answer>\n"
                            "<answer fraction=\"0\"><text>La etiqueta &lt;br&gt;</text></answer>\n"
                            "<answer fraction=\"0\"><text>Ninguna</text></answer>\n";
    // The answers carry no format of their own and take plain_text from the question, so «<p>» is
    // the text of an answer and not a tag.
    QTest::newRow("Moodle XML: answers take the question's format")
        << xmlQuestion("<questiontext format=\"plain_text\"><text>¿Qué etiqueta abre un "
                       "párrafo?</text></questiontext>",
                       tags)
        << QStringList{"Tema"} << xml << 0 << tema
        << QByteArrayList{record("¿Qué etiqueta abre un párrafo?", "La etiqueta <p>",
                                 "La etiqueta <br>", "Ninguna")};
    QTest::newRow("Moodle XML: a question's text is HTML by default")
        << xmlQuestion("<questiontext><text>&lt;p&gt;¿Qué río?&lt;/p&gt;\n&lt;p&gt;Elija "
                       "uno.&lt;/p&gt;</text></questiontext>",
                       "<answer fraction=\"100\"><text>El Ebro</text></answer><answer "
                       "fraction=\"0\"><text>El Tajo</text></answer><answer "
                       "fraction=\"0\"><text>El Duero</text></answer>\n")
        << QStringList{"Tema"} << xml << 0 << tema
        << QByteArrayList{record("¿Qué río?\r\nElija uno.", "El Ebro", "El Tajo", "El Duero")};
    // The same answers under an html question. Now the tags are markup and vanish, both texts
    // become «La etiqueta», and the right answer could not be told from a wrong one. The line is
    // that of the first wrong answer, 6.
    QTest::newRow("Moodle XML: answers that come out the same")
        << xmlQuestion("<questiontext format=\"html\"><text>¿Qué etiqueta abre un "
                       "párrafo?</text></questiontext>",
                       tags)
        << QStringList{"Tema"}
        << xml +
               at(6, "«¿Qué etiqueta abre un párrafo?»: la respuesta correcta y la respuesta "
                     "incorrecta 1 quedan iguales, «La etiqueta», y la pregunta no tendría una "
                     "sola respuesta correcta") +
               Refused
        << 1 << QStringList{} << QByteArrayList{};
    QTest::newRow("Moodle XML: an indented text is trimmed")
        << xmlQuestion("<questiontext format=\"plain_text\">\n      <text>\n        ¿Cuánto es 2 "
                       "+ 2?\n      </text>\n    </questiontext>",
                       "<answer fraction=\"100\" format=\"plain_text\"><text> 4 </text></answer>"
                       "<answer fraction=\"0\"><text>\t5\n</text></answer><answer "
                       "fraction=\"0\"><text>22</text></answer>\n")
        << QStringList{"Tema"} << xml << 0 << tema
        << QByteArrayList{record("¿Cuánto es 2 + 2?", "4", "5", "22")};

    // Entities.
    const QByteArray cafe = "<answer fraction=\"100\"><text>Caf&e;</text></answer><answer "
                            "fraction=\"0\"><text>T&#233;</text></answer><answer "
                            "fraction=\"0\"><text>Agua</text></answer>\n";
    const QByteArray question = "<questiontext format=\"plain_text\"><text>¿Qué se "
                                "toma?</text></questiontext>";
    // The entity is declared within the file, so its text is known and «Caf&e;» becomes «Café».
    // The numeric reference in «Té» needs no declaration.
    QTest::newRow("Moodle XML: an entity of the file is its text")
        << xmlQuestion(question, cafe, {}, "<!DOCTYPE quiz [<!ENTITY e \"&#233;\">]>\n")
        << QStringList{"Tema"} << xml << 0 << tema
        << QByteArrayList{record("¿Qué se toma?", "Café", "Té", "Agua")};
    QTest::newRow("Moodle XML: an entity from a file outside")
        << xmlQuestion(question, cafe, {},
                       "<!DOCTYPE quiz [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n")
        << QStringList{"Tema"}
        << xml +
               at(2, "la entidad «e» se define fuera del archivo («file:///etc/passwd»), y "
                     "nada de fuera se lee: escriba su texto en el archivo") +
               Refused
        << 1 << QStringList{} << QByteArrayList{};
    // An outside document type might define &eacute;, but it is not fetched, so the entity counts
    // as undefined and is reported where it is used.
    QTest::newRow("Moodle XML: an entity of a document type outside")
        << xmlQuestion(question,
                       "<answer fraction=\"100\"><text>Caf&eacute;</text></answer><answer "
                       "fraction=\"0\"><text>T&#233;</text></answer><answer "
                       "fraction=\"0\"><text>Agua</text></answer>\n",
                       {}, "<!DOCTYPE quiz SYSTEM \"moodle.dtd\">\n")
        << QStringList{"Tema"}
        << xml +
               at(6, "la entidad «&eacute;» no está definida en el archivo (en XML, el HTML de "
                     "un texto va escapado, &amp;eacute;, o en una sección CDATA)") +
               Refused
        << 1 << QStringList{} << QByteArrayList{};

    // HTML's white space, and signs that are no markup.
    QTest::newRow("GIFT: paragraphs on lines of their own")
        << QByteArray(
               "<p>Lea:</p>\n<p>¿Qué río pasa por Zaragoza?</p>\n{=El Ebro ~El Tajo ~El Duero}")
        << QStringList{"Tema"} << gift << 0 << tema
        << QByteArrayList{
               record("Lea:\r\n¿Qué río pasa por Zaragoza?", "El Ebro", "El Tajo", "El Duero")};
    // The line break between two paragraphs adds no blank line of its own, while the text after
    // the last paragraph still starts on a new line. The result has three lines and no empty one.
    QTest::newRow("Moodle XML: auto-format's paragraphs on lines of their own")
        << xmlQuestion("<questiontext format=\"moodle_auto_format\"><text>&lt;p&gt;Lea:&lt;/p&gt;\n"
                       "&lt;p&gt;¿Qué río?&lt;/p&gt;\nUno.</text></questiontext>",
                       "<answer fraction=\"100\"><text>El Ebro</text></answer><answer "
                       "fraction=\"0\"><text>El Tajo</text></answer><answer "
                       "fraction=\"0\"><text>El Duero</text></answer>\n")
        << QStringList{"Tema"} << xml << 0 << tema
        << QByteArrayList{record("Lea:\r\n¿Qué río?\r\nUno.", "El Ebro", "El Tajo", "El Duero")};
    // In HTML a «<» followed by a letter can open a tag, and «a<b» looks just like that, whereas
    // «3<4» does not. Both must come through as typed.
    QTest::newRow("GIFT: a < that begins no element")
        << QByteArray("[html]¿Es cierto que a<b y b<c? {=Sí ~No ~A veces}\n\n¿Y que 3<4? {=Sí "
                      "~No ~Nunca}")
        << QStringList{"Tema"} << gift << 0 << tema
        << QByteArrayList{record("¿Es cierto que a<b y b<c?", "Sí", "No", "A veces") +
                          record("¿Y que 3<4?", "Sí", "No", "Nunca")};

    // Elements nested deeper than the HTML parser reads: refused with the reason, never cut
    // where the parser stopped; as deep as it reads, taken whole.
    auto nested = [](int depth, const char* before) {
        // The text after the closing tags is there to show a cut: a reader that stopped at the
        // depth limit would lose the second or third part without any sign of it.
        return before + QByteArray("<div>").repeated(depth) + "Segunda parte." +
               QByteArray("</div>").repeated(depth) + " Tercera parte.";
    };
    const QString tooDeep = "anida más de 255 elementos HTML uno dentro de otro, y no se puede "
                            "leer entero";
    QTest::newRow("GIFT: HTML nested 300 deep")
        << "[html]" + nested(300, "Primera parte. ") + " {=a ~b ~c}\n"
        << QStringList{"Tema"}
        << gift + at(1, "«Primera parte.», la pregunta: " + tooDeep) + Refused << 1 << QStringList{}
        << QByteArrayList{};
    // One element beyond the limit and no text before it. If the text were cut there the question
    // would seem blank, so the report must give the depth as the reason. --omitir-otras does not
    // help: this is refused, not skipped.
    QTest::newRow("GIFT: HTML nested 256 deep, with nothing before, is not blank")
        << "[html]" + nested(256, "") + " {=a ~b ~c}\n"
        << QStringList{"Tema", "--omitir-otras"}
        << gift + at(1, "la pregunta: " + tooDeep) + Refused << 1 << QStringList{}
        << QByteArrayList{};
    // Exactly at the limit everything is kept. A div is a block, so the parts before, inside and
    // after the nest come out as separate lines.
    QTest::newRow("GIFT: HTML nested 255 deep is read whole")
        << "[html]" + nested(255, "Primera parte. ") + " {=a ~b ~c}\n"
        << QStringList{"Tema"} << gift << 0 << tema
        << QByteArrayList{
               record("Primera parte.\r\nSegunda parte.\r\nTercera parte.", "a", "b", "c")};
    // Each «>» of Markdown opens a quotation, and 300 of them become as many nested HTML elements,
    // so the same limit applies without a single tag in the file.
    QTest::newRow("GIFT: Markdown quoted 300 deep, in an answer")
        << QByteArray("[markdown]Q {=a ~b ~") + QByteArray(">").repeated(300) + " c}\n"
        << QStringList{"Tema"}
        << gift + at(1, "«Q», la respuesta incorrecta 2: " + tooDeep) + Refused << 1
        << QStringList{} << QByteArrayList{};
    QTest::newRow("Moodle XML: HTML nested 300 deep")
        << xmlQuestion("<questiontext format=\"html\"><text><![CDATA[" +
                           nested(300, "Primera parte. ") + "]]></text></questiontext>",
                       "<answer fraction=\"100\"><text>a</text></answer><answer "
                       "fraction=\"0\"><text>b</text></answer><answer "
                       "fraction=\"0\"><text>c</text></answer>\n")
        << QStringList{"Tema"} << xml + at(4, "«Primera parte.», la pregunta: " + tooDeep) + Refused
        << 1 << QStringList{} << QByteArrayList{};
    QTest::newRow("Moodle XML: an answer nested 300 deep is no blank answer")
        << xmlQuestion("<questiontext format=\"html\"><text>Q</text></questiontext>",
                       "<answer fraction=\"100\"><text>a</text></answer><answer "
                       "fraction=\"0\"><text>b</text></answer>\n<answer "
                       "fraction=\"0\"><text><![CDATA[" +
                           nested(300, "") + "]]></text></answer>\n")
        << QStringList{"Tema"}
        << xml + at(6, "«Q», la respuesta incorrecta 2: " + tooDeep) + Refused << 1 << QStringList{}
        << QByteArrayList{};

    // More text than any bank has, and places in the file.
    QByteArray late = "<quiz>\n";
    for (int line = 2; line < 14005; ++line)
        late += "<!-- línea -->\n";
    late += "<question "
            "type=\"multichoice\"><questiontext><text>Caf\xE9</text></questiontext>\n</"
            "question>\n</quiz>\n";
    QTest::newRow("Moodle XML: a byte that is not UTF-8, at its line")
        << late << QStringList{"Tema"}
        << xml +
               at(14005, "esta línea no es UTF-8 válido, y el archivo no declara otra "
                         "codificación (encoding=\"…\" en <?xml …?>)") +
               Refused
        << 1 << QStringList{} << QByteArrayList{};
    QTest::newRow("Moodle XML: an entity never declared, in Spanish")
        << xmlQuestion(question, "<answer><text>a&b</text></answer>\n") << QStringList{"Tema"}
        << xml +
               at(5, "el XML no está bien formado: un «&» que no empieza ninguna referencia (en "
                     "el texto se escribe &amp;)") +
               Refused
        << 1 << QStringList{} << QByteArrayList{};

    // What decides the format.
    QTest::newRow("CSV headed by the captions, with code in its cells")
        << QByteArray("Pregunta,Respuesta correcta,Respuesta falsa uno,Respuesta falsa dos\r\n"
                      "\"¿Cuánto vale s?\",\"for(i=0;i<3;i++) {s+=i;}\",\"s = 3\",\"{s=0}\"\r\n")
        << QStringList{"Tema"}
        << "trasvelo-temario: banco: separador «,»; la línea 1 es la cabecera y no se importa: "
           "«Pregunta», «Respuesta correcta», «Respuesta falsa uno», «Respuesta falsa dos»\n"
        << 0 << tema
        << QByteArrayList{record("¿Cuánto vale s?", "for(i=0;i<3;i++) {s+=i;}", "s = 3", "{s=0}")};
    // The options alone are enough to recognise Aiken. The teacher is then told about the missing
    // line rather than about the cells of a CSV file.
    QTest::newRow("Aiken without its answer line is Aiken")
        << QByteArray("¿Qué río?\nA) El Ebro\nB) El Tajo\nC) El Duero\n") << QStringList{"Tema"}
        << aiken + at(1, "a la pregunta «¿Qué río?» le falta su línea «ANSWER: letra»") + Refused
        << 1 << QStringList{} << QByteArrayList{};

    // Messages that say what is wrong.
    QTest::newRow("GIFT: two questions without a blank line")
        << QByteArray("¿Qué río? {=El Ebro ~El Tajo ~El Duero}\nQ {=a ~b ~c}\n")
        << QStringList{"Tema"}
        << gift +
               at(2, "aquí empieza otra pregunta sin una línea en blanco antes: una línea en "
                     "blanco separa cada pregunta de la anterior") +
               Refused
        << 1 << QStringList{} << QByteArrayList{};
    // All three options are in lower case, but the question gets a single message, at the first of
    // them, and no second one about its answer line.
    QTest::newRow("Aiken: options in lower case")
        << QByteArray("¿Qué río?\na) El Ebro\nb) El Tajo\nc) El Duero\nANSWER: A\n")
        << QStringList{"Tema"}
        << aiken +
               at(2, "la opción «a)» tiene su letra en minúscula, y las letras de las "
                     "opciones de Aiken van en mayúscula («A)»)") +
               Refused
        << 1 << QStringList{} << QByteArrayList{};
    // A grade of 1 and a penalty of a third are the values the platform fills in by itself, so
    // they are not worth a notice; the name is. The next row gives 2 and 0.5, which someone chose,
    // and both are reported.
    QTest::newRow("Moodle XML: the platform's own grade and penalty are not dropped")
        << xmlQuestion("<questiontext format=\"plain_text\"><text>Q</text></questiontext>",
                       "<answer fraction=\"100\"><text>a</text></answer><answer "
                       "fraction=\"0\"><text>b</text></answer><answer "
                       "fraction=\"0\"><text>c</text></answer>\n",
                       "<name><text>Uno</text></name><defaultgrade>1.0000000</defaultgrade>"
                       "<penalty>0.3333333</penalty>\n")
        << QStringList{"Tema"}
        << xml + "trasvelo-temario: banco: un temario no tiene sitio para esto, que se deja: 1 "
                 "nombre de pregunta\n"
        << 0 << tema << QByteArrayList{abc};
    QTest::newRow("Moodle XML: other grades and penalties are")
        << xmlQuestion("<questiontext format=\"plain_text\"><text>Q</text></questiontext>",
                       "<answer fraction=\"100\"><text>a</text></answer><answer "
                       "fraction=\"0\"><text>b</text></answer><answer "
                       "fraction=\"0\"><text>c</text></answer>\n",
                       "<defaultgrade>2</defaultgrade><penalty>0.5</penalty>\n")
        << QStringList{"Tema"}
        << xml + "trasvelo-temario: banco: un temario no tiene sitio para esto, que se deja: 1 "
                 "puntuación, 1 penalización\n"
        << 0 << tema << QByteArrayList{abc};
    // The bank has faults of its own to report and a category, but the name is looked at first:
    // there is not even the notice about the format. The name differs from those used in the other
    // rows because Existe.pre is put in the folder each time.
    QTest::newRow("an existing topic is refused first")
        << QByteArray("$CATEGORY: a\n\nQ {=a ~b ~c ~d}\n") << QStringList{"Existe", "--dos-falsas"}
        << "trasvelo-temario: ya existe el temario Existe.pre y no se reemplaza; --añadir pone "
           "las preguntas a continuación de las suyas\n"
        << 1 << QStringList{} << QByteArrayList{};
}

// A bank comes in whole, each question as the teacher wrote it, or nothing is written and
// the message says why.
void TestTemarioBanks::whatTheTeacherWroteOrNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QFETCH(QString, err);
    QFETCH(int, code);
    QFETCH(QStringList, topics);
    QFETCH(QByteArrayList, contents);
    ProgramFolder folder;
    folder.writeBytes("banco", bytes);
    const QByteArray existing = record("Vieja", "a", "b", "c");
    folder.writeBytes("Existe.pre", existing);
    const TemarioRun r = import(folder, "banco", options);
    QCOMPARE(r.err, err);
    // A zero character in the report would be a sign of UTF-16 taken byte by byte. It has its own
    // check, so that a wrong expected text cannot hide it.
    QVERIFY(!r.err.contains(QChar(0)));
    QCOMPARE(r.code, code);
    QStringList expected{"Existe.pre", "banco"};
    for (qsizetype i = 0; i < topics.size(); ++i) {
        QCOMPARE(folder.readBytes(topics.at(i)), contents.at(i));
        expected.append(topics.at(i));
    }
    expected.sort();
    QCOMPARE(entries(folder), expected);
    // Whatever happens with the bank, a topic that was already in the folder keeps its bytes.
    QCOMPARE(folder.readBytes("Existe.pre"), existing);
}

// An entity of 4,000 characters referenced 150,000 times, a file of 454 KB that would give
// 600 million characters: refused once the text passes the limit, within a small memory.
void TestTemarioBanks::aFlatEntityExpansionIsRefusedInBoundedMemory() {
    ProgramFolder folder;
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [<!ENTITY e \"" +
                      QByteArray(4000, 'x') +
                      "\">]>\n<quiz>\n<question type=\"multichoice\"><questiontext "
                      "format=\"plain_text\"><text>";
    for (int i = 0; i < 150000; ++i)
        bomb += "&e;";
    bomb += "</text></questiontext></question>\n</quiz>\n";
    folder.writeBytes("bomba.xml", bomb);
    const TemarioRun r = importWithin300MB(folder, {"bomba.xml", "Tema"});
    QCOMPARE(r.err, recognised("bomba.xml", "Moodle XML") +
                        "bomba.xml, línea 4: el archivo da más de 64 MiB de texto con sus "
                        "entidades, y se deja de leer (caben 200 veces su tamaño, hasta 64 MiB)\n" +
                        Refused);
    QCOMPARE(r.code, 1);
    QCOMPARE(entries(folder), QStringList{"bomba.xml"});
}

// 65,537 of the smallest Aiken questions, 1.6 MB that would make 157 MB of records and a
// bank of as much again: the reading stops at the 65,537th, within a small memory.
void TestTemarioBanks::aBankOfTooManyQuestionsIsRefusedInBoundedMemory() {
    ProgramFolder folder;
    QByteArray aiken;
    for (int i = 0; i < 65537; ++i)
        aiken += "Q\nA) a\nB) b\nC) c\nANSWER: A\n\n";
    folder.writeBytes("banco.txt", aiken);
    const TemarioRun r = importWithin300MB(folder, {"banco.txt", "Tema"});
    QCOMPARE(r.err, recognised("banco.txt", "Aiken") +
                        "banco.txt, línea 393217: el banco tiene más de 65536 preguntas, y no se "
                        "lee más: divídalo en varios archivos\n" +
                        Refused);
    QCOMPARE(r.code, 1);
    QCOMPARE(entries(folder), QStringList{"banco.txt"});
}

// Each block holds at least one problem. Their sizes of 2, 3 and 28 bytes make about 1,500,000,
// 1,000,000 and 107,000 blocks in 3 MB, all above the 100,000 that the test asks for.
void TestTemarioBanks::aProblemOnEveryLineIsCountedInBoundedMemory_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("options");
    // 3 MB of rows of one cell: a problem on every line.
    QTest::newRow("CSV rows of one cell")
        << "filas.csv" << QByteArray("a\n") << QStringList{"Tema"};
    // 3 MB of GIFT blocks that are no question.
    QTest::newRow("GIFT blocks of a lone brace")
        << "llaves.gift" << QByteArray("}\n\n") << QStringList{"Tema", "--formato", "gift"};
    // 3 MB of Aiken questions with their options in lower case.
    QTest::newRow("Aiken options in lower case")
        << "minusculas.txt" << QByteArray("Q\na) a\nb) b\nc) c\nANSWER: A\n\n")
        << QStringList{"Tema", "--formato", "aiken"};
}

// A file of a few MB with a problem on every line or block: the first problems are listed,
// the rest only counted, and the reading stays within the memory of a good file's.
void TestTemarioBanks::aProblemOnEveryLineIsCountedInBoundedMemory() {
    QFETCH(QString, file);
    QFETCH(QByteArray, block);
    QFETCH(QStringList, options);
    ProgramFolder folder;
    // The whole number of blocks that fit in 3,000,000 bytes. A longer block gives fewer problems:
    // beyond 30 bytes there would be less than 100,000, and the check on the count would fail.
    folder.writeBytes(file, block.repeated(3'000'000 / block.size()));
    const TemarioRun r = importWithin300MB(folder, QStringList{file} + options);
    QCOMPARE(r.code, 1);
    // Just the end of the report is shown on a failure, as the listed problems make it long.
    QVERIFY2(r.err.endsWith(Refused), qPrintable(r.err.right(300)));
    const QStringList lines = r.err.split(QLatin1Char('\n'));
    const auto found = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("… y ")) &&
               line.endsWith(QStringLiteral(" problemas más"));
    });
    QVERIFY2(found != lines.end(), qPrintable(r.err.right(300)));
    // The line starts with «… y », four characters, and the number runs from there to the next
    // space. It has to be written without separators, since toInt gives 0 for anything else.
    const QString more = *found;
    // Every problem is counted, those only counted too: far more than a reader keeps.
    QVERIFY2(more.mid(4).section(QLatin1Char(' '), 0, 0).toInt() > 100'000, qPrintable(more));
    QCOMPARE(entries(folder), QStringList{file});
}

// Each row has one thing far too large or too many. The memory limit falls on the program under
// test, not on this one, which holds the inputs in full. A row whose message does not end in
// Refused is one that must be imported.
void TestTemarioBanks::outsizedInputsAreRefusedAtOnceInBoundedMemory_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("err"); // ending in Refused, or the import is of "Q", a, b, c

    // Lines and cells of tens of MB, which no field holds, refused without their text being
    // gathered.
    const QString MB64(64 * 1024 * 1024, QLatin1Char('x'));
    const QString cellTooLong = "la celda pasa de 16384 bytes, y un campo guarda 600 caracteres; "
                                "no se lee más";
    // A CSV file of one line of 64 MB, whose cell libcsv would gather whole (a line of 1 GB
    // took 3.1 GB and more than 280 s).
    QTest::newRow("CSV: one cell of 64 MB")
        << "una.csv" << MB64.toLatin1() << QStringList{"Tema"}
        << "una.csv, línea 1, columna 1: " + cellTooLong + "\n" + Refused;
    // The quotes open on the fourth cell and never close, so the rest of the file belongs to it.
    // The message adds a question about the missing quotes, which the row without quotes does not
    // have.
    QTest::newRow("CSV: quotes never closed over 64 MB")
        << "comillas.csv"
        << "a,b,c,\"" + MB64.toLatin1() << QStringList{"Tema"}
        << "comillas.csv, línea 1, columna 4: " + cellTooLong +
               " (¿faltan las comillas que cierran la celda?)\n" + Refused;
    // Ten million cells on a line, each of which was kept.
    QTest::newRow("CSV: a row of ten million cells")
        << "celdas.csv" << QByteArray(10'000'000, ',') + "x"
        << QStringList{"Tema", "--separador", ","}
        << "trasvelo-temario: celdas.csv: separador «,»; sin cabecera: la línea 1 ya es la "
           "primera pregunta: «»\n"
           "celdas.csv, línea 1, columna 5: la fila tiene 10000001 campos y debe tener 4\n" +
               Refused;
    // A question of 64 MB on one line, whose text was copied over and over.
    QTest::newRow("GIFT: a question of 64 MB")
        << "larga.gift" << (MB64 + " {=a ~b ~c}\n").toLatin1()
        << QStringList{"Tema", "--formato", "gift"}
        << "larga.gift, línea 1: la pregunta pasa de 4 MiB en el archivo, y un campo guarda 600 "
           "caracteres\n" +
               Refused;
    QTest::newRow("Aiken: a question of 64 MB")
        << "larga.txt" << (MB64 + "\nA) a\nB) b\nC) c\nANSWER: A\n").toLatin1()
        << QStringList{"Tema", "--formato", "aiken"}
        << "larga.txt, línea 1: la pregunta pasa de 4 MiB en el archivo, y un campo guarda 600 "
           "caracteres\n" +
               Refused;

    // Elements with more attributes than any text has use for, refused before libxml2 reads
    // them.
    auto attributes = [](int count, const char* value = "\"\"") {
        // The names are numbered because XML does not admit the same attribute twice in an
        // element, and the limit would then not be what stops the file. `value` can be changed for
        // places where double quotes are already in use.
        QByteArray list;
        for (int i = 0; i < count; ++i)
            list += " a" + QByteArray::number(i) + "=" + value;
        return list;
    };
    // Three good answers for the row that must be accepted, so the attributes are the one thing it
    // tries.
    const QByteArray answers = "<answer fraction=\"100\"><text>a</text></answer><answer "
                               "fraction=\"0\"><text>b</text></answer><answer "
                               "fraction=\"0\"><text>c</text></answer>\n";
    const QString xml = recognised("banco.xml", "Moodle XML");
    // libxml2 checks every pair of an element's attributes: a million of them (16.8 MB) had
    // not been read after 280 s.
    QTest::newRow("Moodle XML: a million attributes")
        << "banco.xml"
        << "<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"multichoice\"" +
               attributes(1'000'000) + ">\n</question>\n</quiz>\n"
        << QStringList{"Tema"}
        << xml +
               "banco.xml, línea 3: el elemento <question> tiene más de 256 atributos, y se "
               "deja de leer\n" +
               Refused;
    // The elements are looked for in the characters the parser reads, whatever the encoding.
    const QString crowdedUtf16 =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<quiz>\n\n<question" +
        QString::fromLatin1(attributes(300)) + "/>\n</quiz>\n";
    QTest::newRow("Moodle XML in UTF-16")
        << "banco.xml" << utf16(crowdedUtf16, true) << QStringList{"Tema"}
        << xml +
               "banco.xml, línea 4: el elemento <question> tiene más de 256 atributos, y se "
               "deja de leer\n" +
               Refused;
    QTest::newRow("Moodle XML: an entity's element")
        << "banco.xml"
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [\n<!ENTITY e \"<b" + attributes(300, "''") +
               "/>\">\n]>\n<quiz>&e;</quiz>\n"
        << QStringList{"Tema"}
        << xml +
               "banco.xml, línea 3: el elemento <b> tiene más de 256 atributos, y se deja de "
               "leer\n" +
               Refused;
    // One default more than the 16 allowed. No element x follows: the declaration is enough for
    // the refusal, without waiting for elements that would receive the attributes.
    QByteArray defaults = "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [\n<!ATTLIST x";
    for (int i = 0; i < 17; ++i)
        defaults += " a" + QByteArray::number(i) + " CDATA \"v\"";
    defaults += ">\n]>\n<quiz></quiz>\n";
    QTest::newRow("Moodle XML: defaults for 17 attributes")
        << "banco.xml" << defaults << QStringList{"Tema"}
        << xml +
               "banco.xml, línea 3: el tipo de documento da un valor por omisión a más de 16 "
               "atributos (<!ATTLIST …>), que se añadirían a cada elemento, y se deja de leer\n" +
               Refused;
    // The format and 255 others make 256, the most an element may have. The unknown ones change
    // nothing and the question comes in, so the limit is shown not to be one too low.
    QTest::newRow("Moodle XML: 256 attributes are read")
        << "banco.xml"
        << xmlQuestion("<questiontext format=\"plain_text\"" + attributes(255) +
                           "><text>Q</text></questiontext>",
                       answers)
        << QStringList{"Tema"} << xml;
    // The HTML parser checks every pair too.
    QTest::newRow("GIFT: HTML of 300,000 attributes")
        << "banco.gift"
        << "[html]<b" + attributes(300'000) + ">Q</b> {=a ~b ~c}\n"
        << QStringList{"Tema", "--formato", "gift"}
        << "banco.gift, línea 1: la pregunta: tiene un elemento <b> de más de 256 atributos, y no "
           "se lee\n" +
               Refused;
    // The element is within an answer's HTML, which is text for the XML parser, so the limit has
    // to be applied again when that HTML is read. As with nesting, --omitir-otras does not turn
    // the refusal into a skip.
    QTest::newRow("Moodle XML: HTML of 300 attributes in an answer")
        << "banco.xml"
        << xmlQuestion("<questiontext format=\"html\"><text>Q</text></questiontext>",
                       "<answer fraction=\"100\"><text>a</text></answer><answer "
                       "fraction=\"0\"><text>b</text></answer>\n<answer "
                       "fraction=\"0\"><text><![CDATA[c<img" +
                           attributes(300) + ">]]></text></answer>\n")
        << QStringList{"Tema", "--omitir-otras"}
        << xml +
               "banco.xml, línea 6: «Q», la respuesta incorrecta 2: tiene un elemento <img> de "
               "más de 256 atributos, y no se lee\n" +
               Refused;
}

// Inputs that took time growing with the square of their size, or many times their size in
// memory: refused at once, within a small memory.
void TestTemarioBanks::outsizedInputsAreRefusedAtOnceInBoundedMemory() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QFETCH(QString, err);
    ProgramFolder folder;
    folder.writeBytes(file, bytes);
    const TemarioRun r = importWithin300MB(folder, QStringList{file} + options);
    QCOMPARE(r.err, err);
    // The row's own message tells which outcome is due, so there is no separate column for it. A
    // new accepted row has to hold the question «Q» with a, b and c.
    const bool refused = err.endsWith(Refused);
    QCOMPARE(r.code, refused ? 1 : 0);
    if (refused)
        QCOMPARE(entries(folder), QStringList{file});
    else
        QCOMPARE(folder.readBytes("Tema.pre"), record("Q", "a", "b", "c"));
}

// A file larger than the memory the companion may take (1 GB, read whole, where no more
// than 256 MB may be had at once): said in Spanish, exit 1, rather than ended by the C++
// library's "terminate called after throwing an instance of 'std::bad_alloc'".
void TestTemarioBanks::aFileTooLargeForTheMemoryIsRefusedInSpanish() {
    ProgramFolder folder;
    QFile big(folder.file("grande.csv"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(qint64(1) << 30)); // sparse: nothing is written to the disk
    big.close();
    // No single allocation may pass 256 MB, so a file of 1 GB cannot be read whole. The null
    // option makes the sanitizer return no memory instead of ending the program itself, and the
    // failure then reaches the program's own code, which is what is tried here.
    const TemarioRun r = runTemario(
        {"importar", "grande.csv", "Tema", "--carpeta", "."}, folder.path(), Output::Captured, -1,
        {"ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:max_allocation_size_mb=256"});
    // Just the end is compared, because the sanitizer may write a warning of its own before the
    // program's message.
    QVERIFY2(r.err.endsWith("trasvelo-temario: no queda memoria para terminar la orden (¿un "
                            "archivo demasiado grande?), y se ha detenido sin acabarla\n"),
             qPrintable(r.err));
    QVERIFY(!r.err.contains("terminate"));
    QCOMPARE(r.code, 1);
    QCOMPARE(entries(folder), QStringList{"grande.csv"});
}

// Qt's macro writes main, which runs the slots. The class with Q_OBJECT is defined in a source
// file and not in a header, so the code that moc makes for it is included below, after the
// definition it needs.
QTEST_MAIN(TestTemarioBanks)
#include "test_temario_banks.moc"
