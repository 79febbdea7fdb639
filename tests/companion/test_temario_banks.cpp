// trasvelo-temario with the learning platform's question banks (GIFT, Aiken, Moodle XML), as
// a user runs it: the real executable on real files.
#include "harness.h"
#include "temario_run.h"

#include "topics/cp1252.h"
#include "topics/regpre.h"

#include <QTest>

#include <libxml/parser.h>
#include <libxml/tree.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

QString readText(const QString& path) {
    return QString::fromUtf8(readFile(path));
}

// Runs trasvelo-temario in the folder.
TemarioRun run(const ProgramFolder& folder, const QStringList& arguments) {
    return runTemario(arguments, folder.path());
}

// Imports `file` of the folder into the folder.
TemarioRun import(const ProgramFolder& folder, const QString& file, const QStringList& more) {
    return run(folder, QStringList{"importar", file} + more + QStringList{"--carpeta", "."});
}

QString recognised(const QString& file, const QString& format) {
    return QStringLiteral("trasvelo-temario: %1: formato %2, reconocido por su contenido "
                          "(--formato lo fija)\n")
        .arg(file, format);
}

// A golden bank of each format: the file, its extension, the topic named on the command line
// (for the questions without a category), and the topics an import with every option makes.
struct GoldenBank {
    const char* folder;
    const char* file;
    const char* format;
    const char* name;
    QStringList topics;
};

const QList<GoldenBank>& allBanks() {
    static const QList<GoldenBank> banks{
        {"gift", "banco.gift", "gift", "Varias", {"Varias", "Geografia", "Lengua", "Ciencias"}},
        {"aiken", "banco.txt", "aiken", "Pintura", {"Pintura"}},
        {"moodle-xml", "banco.xml", "moodle-xml", "Historia", {"Historia", "Arte"}},
    };
    return banks;
}

QString goldenFile(const GoldenBank& bank, const QString& name) {
    return goldenDir() + QLatin1String(bank.folder) + QLatin1Char('/') + name;
}

QString extensionOf(const QString& format) {
    return format == QLatin1String("gift")    ? QStringLiteral("gift")
           : format == QLatin1String("aiken") ? QStringLiteral("txt")
           : format == QLatin1String("csv")   ? QStringLiteral("csv")
                                              : QStringLiteral("xml");
}

// What is left of an element's text, for the XML read back by libxml2.
QString nodeText(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

QList<xmlNode*> childElements(xmlNode* node, const char* name) {
    QList<xmlNode*> found;
    for (xmlNode* c = node ? node->children : nullptr; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST name))
            found.append(c);
    }
    return found;
}

QString attributeOf(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    const QString text =
        value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    xmlFree(value);
    return text;
}

} // namespace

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
};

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

    TemarioRun r = import(folder, g.file, {g.name});
    QCOMPARE(r.err, readText(goldenFile(g, "rechazo.txt")));
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(entries(folder), QStringList{g.file});

    QStringList options{"--omitir-otras", "--dos-falsas", "--por-categoria"};
    if (QLatin1String(g.folder) != QLatin1String("moodle-xml"))
        options.prepend(g.name); // the Moodle XML bank has every question in a category
    r = import(folder, g.file, options);
    QCOMPARE(r.err, readText(goldenFile(g, "importado.txt")));
    QCOMPARE(r.code, 0);
    QCOMPARE(QString::fromUtf8(r.out), readText(goldenFile(g, "importado.out")));
    QStringList expected{g.file};
    for (const QString& topic : g.topics) {
        QCOMPARE(folder.readBytes(topic + ".pre"), readFile(goldenFile(g, topic + ".pre")));
        expected.append(topic + ".pre");
    }
    expected.sort();
    QCOMPARE(entries(folder), expected);

    // The topics exported in the bank's format: the committed files.
    const QString extension = extensionOf(g.format);
    for (const QString& topic : g.topics) {
        QStringList exportOptions{"exportar", topic + ".pre", "--formato", g.format};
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

void TestTemarioBanks::roundTripOfTheGoldenTopics_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("format");
    QStringList topics{"Cultura general.pre"};
    for (const GoldenBank& g : allBanks()) {
        for (const QString& t : g.topics)
            topics << QLatin1String(g.folder) + '/' + t + ".pre";
    }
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
    TemarioRun r = run(folder, {"exportar", "Original.pre", "--formato", format, "-o", exported});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    r = import(folder, exported, {"Vuelta", "--formato", format});
    QCOMPARE(r.code, 0);
    QCOMPARE(folder.readBytes("Vuelta.pre"), bytes);
}

void TestTemarioBanks::exportRefusesWhatDoesNotFit_data() {
    QTest::addColumn<QByteArray>("topic");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("err");
    const QString at = QStringLiteral("Tema.pre, pregunta %1: %2\n");
    auto line = [&at](int n, const QString& text) { return at.arg(QString::number(n), text); };
    const QByteArray fine = record("Bien", "a", "b", "c");

    QTest::newRow("Aiken: line breaks")
        << fine + record("Dos\r\nlíneas", "a", "b\r\nc", "d") << QStringList{"--formato", "aiken"}
        << line(2, "la pregunta tiene saltos de línea, que Aiken no admite (--unir-lineas los "
                   "cambia por espacios)") +
               line(2, "la respuesta incorrecta 1 tiene saltos de línea, que Aiken no admite "
                       "(--unir-lineas los cambia por espacios)") +
               Refused;
    QTest::newRow("Aiken: a question that reads as an option or an answer line")
        << record("A. Primera", "a", "b", "c") + record("ANSWER: B", "a", "b", "c")
        << QStringList{"--formato", "aiken"}
        << line(1, "la pregunta empieza como una opción de Aiken («A.»), y se leería como tal") +
               line(2, "la pregunta empieza por «ANSWER:», la línea de la respuesta de Aiken") +
               Refused;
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
    }
}

void TestTemarioBanks::exportRefusesWhatDoesNotFit() {
    QFETCH(QByteArray, topic);
    QFETCH(QStringList, options);
    QFETCH(QString, err);
    ProgramFolder folder;
    folder.writeBytes("Tema.pre", topic);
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
    const QByteArray topic = record("::Nombre:: ~a =b #c {d} e:f \\g\r\nh", "=%100%[html]<b>",
                                    "%50% de [plain] #1", "[moodle]~ y \\n") +
                             record("$CATEGORY: x", "//comentario", "T", "{}");
    folder.writeBytes("Tema.pre", topic);
    TemarioRun r = run(folder, {"exportar", "Tema.pre", "--formato", "gift"});
    QCOMPARE(r.code, 0);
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
                if (gift.at(i) == QLatin1Char('\\')) {
                    ++i;
                    continue;
                }
                n += gift.at(i) == c ? 1 : 0;
            }
            return n;
        }();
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
    QCOMPARE(folder.readBytes("Vuelta.pre"), topic);
}

// The Moodle XML export read by libxml2's own XML parser, strictly: well-formed UTF-8, one
// single-answer multiple choice per question, the texts as plain_text with their characters
// and line breaks, fractions 100 and 0, and a name from the question's first words.
void TestTemarioBanks::moodleXmlExportIsReadByAnotherParser() {
    ProgramFolder folder;
    const QList<std::array<QString, 4>> questions{
        {"¿Qué es <b> & \"esto\" en 'HTML'?\r\nSegunda línea", "Una etiqueta <b>", "]]> & <",
         "\t€ ‰ ñ"},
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

    xmlDocPtr doc =
        xmlReadMemory(r.out.constData(), int(r.out.size()), "tema.xml", nullptr, XML_PARSE_NONET);
    QVERIFY2(doc, "libxml2 refused the export");
    xmlNode* root = xmlDocGetRootElement(doc);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(root->name)), QStringLiteral("quiz"));
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(doc->encoding)),
             QStringLiteral("UTF-8"));
    const QList<xmlNode*> elements = childElements(root, "question");
    QCOMPARE(elements.size(), questions.size());
    const QStringList names{"¿Qué es <b> & \"esto\" en 'HTML'?",
                            "Una pregunta con un nombre demasiado largo para"};
    for (int i = 0; i < elements.size(); ++i) {
        xmlNode* q = elements.at(i);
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
        for (int a = 0; a < 3; ++a) {
            QCOMPARE(attributeOf(answers.at(a), "fraction"), a == 0 ? "100" : "0");
            QCOMPARE(attributeOf(answers.at(a), "format"), QStringLiteral("plain_text"));
            QCOMPARE(nodeText(childElements(answers.at(a), "text").value(0)),
                     lf(questions.at(i)[size_t(a + 1)]));
        }
    }
    xmlFreeDoc(doc);
}

void TestTemarioBanks::formatsAreRecognisedOrGiven_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QByteArray>("topic");
    const QByteArray one = record("¿Sí?", "Sí", "No", "Quizá");
    QTest::newRow("GIFT") << QByteArray("¿Sí? {=Sí ~No ~Quizá}\n") << QStringList{}
                          << recognised("banco", "GIFT") << one;
    QTest::newRow("GIFT, by a category alone")
        << QByteArray("$CATEGORY: a\n\n¿Sí?{\n=Sí\n~No\n~Quizá\n}") << QStringList{}
        << recognised("banco", "GIFT") +
               "trasvelo-temario: banco: sin --por-categoria sus categorías no cuentan y todas "
               "las preguntas van al mismo temario: «a»\n"
        << one;
    QTest::newRow("Aiken, Windows-1252 with CR LF")
        << QByteArray("\xBFS\xED?\r\nA) S\xED\r\nB) No\r\nC) Quiz\xE1\r\nANSWER: A\r\n")
        << QStringList{} << recognised("banco", "Aiken") << one;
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
    QTest::newRow("GIFT read as CSV when it is named")
        << QByteArray("\"¿Sí? {=a}\",Sí,No,Quizá\r\n") << QStringList{"--formato", "csv"}
        << QStringLiteral("trasvelo-temario: banco: separador «,»; sin cabecera: la línea 1 ya "
                          "es la primera pregunta: «¿Sí? {=a}»\n")
        << record("¿Sí? {=a}", "Sí", "No", "Quizá");
    QTest::newRow("a separator means CSV")
        << QByteArray("¿Sí? {=a};Sí;No;Quizá\r\n") << QStringList{"--separador", ";"}
        << QStringLiteral("trasvelo-temario: banco: separador «;»; sin cabecera: la línea 1 ya "
                          "es la primera pregunta: «¿Sí? {=a}»\n")
        << record("¿Sí? {=a}", "Sí", "No", "Quizá");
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
}

void TestTemarioBanks::wrongCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    ProgramFolder folder;
    folder.writeBytes("b.gift", "¿Sí?{=Sí~No~Quizá}");
    folder.writeBytes("Tema.pre", record("a", "b", "c", "d"));
    const TemarioRun r = run(folder, arguments);
    QCOMPARE(r.err, err);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(entries(folder), (QStringList{"Tema.pre", "b.gift"}));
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
        << "gift" << QByteArray("// dos\nUna {=a ~b ~c}\ny otra {=d ~e ~f}")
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
        << at(3, "el XML no está bien formado (Opening and ending tag mismatch.)");
    QTest::newRow("Moodle XML: cut short")
        << "moodle-xml" << QByteArray("<quiz>\n<question type=\"multichoice\">\n")
        << at(3, "el archivo acaba antes de cerrar sus elementos");
    QTest::newRow("Moodle XML: another root")
        << "moodle-xml" << QByteArray("<?xml version=\"1.0\"?>\n\n<banco/>")
        << at(3, "la raíz es <banco> y la de un banco Moodle XML es <quiz>");
    QTest::newRow("Moodle XML: an entity of HTML")
        << "moodle-xml" << QByteArray("<quiz>\n<question type=\"multichoice\"><text>a&nbsp;b")
        << at(2, "el XML no está bien formado (Entity 'nbsp' not declared.)");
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
    const TemarioRun r =
        import(folder, "banco", {"Tema", "--formato", format, "--omitir-otras", "--dos-falsas"});
    QCOMPARE(r.err, err + Refused);
    QCOMPARE(r.code, 1);
    QCOMPARE(entries(folder), QStringList{"banco"});
}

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
    QCOMPARE(r.code, topic.isEmpty() ? 1 : 0);
    if (topic.isEmpty())
        QCOMPARE(entries(folder), QStringList{"banco"});
    else
        QCOMPARE(folder.readBytes("Tema.pre"), topic);
}

void TestTemarioBanks::declaredEncodingsAreHonoured_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("err");
    const QByteArray body = "<quiz><question type=\"multichoice\"><questiontext "
                            "format=\"plain_text\"><text>\xBF"
                            "Cu\xE1nto es 1 \x80?</text>"
                            "</questiontext><answer fraction=\"100\"><text>Cien c\xE9ntimos"
                            "</text></answer><answer><text>Diez</text></answer><answer>"
                            "<text>Mil</text></answer></question></quiz>";
    QTest::newRow("windows-1252") << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" + body
                                  << QString();
    QTest::newRow("UTF-8, said") << QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n%1")
                                        .arg(cp1252::decode(body))
                                        .toUtf8()
                                 << QString();
    QByteArray utf16 = "\xFF\xFE";
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n") + cp1252::decode(body);
    utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16 with a byte-order mark") << utf16 << QString();
    QTest::newRow("an encoding that does not exist")
        << "<?xml version=\"1.0\" encoding=\"x-trasvelo\"?>\n" + body
        << "banco.xml, línea 1: el XML no está bien formado (Encoding x-trasvelo is "
           "unsupported)\n" +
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
    if (err.isEmpty())
        QCOMPARE(folder.readBytes("Tema.pre"),
                 record("¿Cuánto es 1 €?", "Cien céntimos", "Diez", "Mil"));
}

void TestTemarioBanks::categoriesMakeTopics_data() {
    QTest::addColumn<QByteArray>("gift");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("topics"); // the files made, with their question counts
    const QByteArray q = "Q {=a ~b ~c}\n\n";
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
    QTest::newRow("questions before any category need a name")
        << q + categories << QStringList{"--por-categoria"} << 1
        << at(1, "las preguntas sin categoría, desde esta, necesitan el NOMBRE de un temario") +
               Refused
        << QStringList{};
    QTest::newRow("questions before any category go to the name given")
        << q + categories << QStringList{"Sueltas", "--por-categoria"} << 0 << QString()
        << QStringList{"Sueltas.pre 1", "Uno.pre 2", "Dos.pre 2"};
    QTest::newRow("a category whose last part is no topic name")
        << "$CATEGORY: Ciencias/Matemáticas 1\n\n" + q << QStringList{"--por-categoria"} << 1
        << at(1, "la categoría «Ciencias/Matemáticas 1» no da nombre de temario: «Matemáticas "
                 "1» no sigue la regla de 1 a 40 letras (A-Z, a-z, ñ, Ñ) y espacios") +
               Refused
        << QStringList{};
    QTest::newRow("two categories, one topic")
        << "$CATEGORY: A/Historia\n\n" + q + "$CATEGORY: B/historia\n\n" + q
        << QStringList{"--por-categoria"} << 1
        << at(5, "la categoría «B/historia» daría el mismo temario, historia.pre, que la "
                 "categoría «A/Historia»") +
               Refused
        << QStringList{};
    QTest::newRow("an existing topic is never replaced")
        << "$CATEGORY: A/Existe\n\n" + q << QStringList{"--por-categoria"} << 1
        << at(1, "ya existe el temario EXISTE.pre y no se reemplaza (--por-categoria solo crea "
                 "temarios nuevos)") +
               Refused
        << QStringList{};
    QTest::newRow("a category of escaped slashes")
        << "$CATEGORY: $course$/top/Lengua//Literatura/Poesia y prosa\n\n" + q
        << QStringList{"--por-categoria"} << 0 << QString() << QStringList{"Poesia y prosa.pre 1"};
    QTest::newRow("a category without questions makes no topic")
        << "$CATEGORY: Vacia\n\n$CATEGORY: Llena\n\n" + q << QStringList{"--por-categoria"} << 0
        << QString() << QStringList{"Llena.pre 1"};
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
    folder.writeBytes("EXISTE.pre", record("Vieja", "a", "b", "c"));
    const TemarioRun r = import(folder, "banco.gift", QStringList{"--formato", "gift"} + options);
    QCOMPARE(r.err, err);
    QCOMPARE(r.code, code);
    QStringList expected{"EXISTE.pre", "banco.gift"};
    QString out;
    for (const QString& t : topics) {
        const QString name = t.section(' ', 0, -2);
        const int n = t.section(' ', -1).toInt();
        expected.append(name);
        QCOMPARE(folder.readBytes(name).size(), qsizetype(n) * RegPre::RecordLength);
        out += QStringLiteral("%1: %2 %3; tiene %2 %4\n")
                   .arg(name, QString::number(n),
                        n == 1 ? "pregunta importada" : "preguntas importadas",
                        n == 1 ? "pregunta" : "preguntas");
    }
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
    const TemarioRun r = runTemario({"importar", "banco.gift", "--por-categoria", "--carpeta", "."},
                                    folder.path(), Output::Captured, 3 * RegPre::RecordLength - 1);
    QCOMPARE(r.err, recognised("banco.gift", "GIFT") +
                        "trasvelo-temario: no se ha escrito Larga.pre: Error de entrada/salida en "
                        "el dispositivo\n"
                        "trasvelo-temario: se han quitado los temarios ya escritos: Corta.pre\n" +
                        Refused);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(entries(folder), QStringList{"banco.gift"});
}

QTEST_MAIN(TestTemarioBanks)
#include "test_temario_banks.moc"
