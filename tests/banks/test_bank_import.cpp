// An import through the bank library alone, as a window of another program would run it: the
// plan says everything the companion says and writes nothing, and the writing makes the topic
// the plan showed, or nothing.
#include "banks/bank_export.h"
#include "banks/bank_import.h"
#include "explanations/explanation_store.h"
#include "explanations/explanation_text.h"
#include "topics/topic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::banks;

namespace {

// What a note says, on one line: "Notice: …", "Line: …", "Done: …", or each problem
// "Problem: place: text" and then "More: n" for those not kept.
QStringList said(const QList<Note>& notes) {
    // Order is kept, so a test compares the whole list at once and a note that is missing, added
    // or moved makes it fail. Only a Problems note can give several lines, or none if it holds
    // nothing.
    QStringList lines;
    for (const Note& n : notes) {
        switch (n.kind) {
        case Note::Notice:
            lines << QStringLiteral("Notice: ") + n.text;
            break;
        case Note::Line:
            lines << QStringLiteral("Line: ") + n.text;
            break;
        case Note::Done:
            lines << QStringLiteral("Done: ") + n.text;
            break;
        case Note::Problems:
            // The two-argument arg() fills both places in one pass, so a percent sign inside a
            // place or a text is not taken for a marker.
            for (const auto& [place, text] : n.problems)
                lines << QStringLiteral("Problem: %1: %2").arg(place, text);
            // The line appears only for a count above zero, so an expected list without "More"
            // also checks that no problem was left out.
            if (n.problemsNotKept > 0)
                lines << QStringLiteral("More: %1").arg(n.problemsNotKept);
            break;
        }
    }
    return lines;
}

// The topic `name` of `folder`, with the explanation of each of its questions kept beside it.
struct Imported {
    // The topic's records as raw bytes, so two imports can be compared byte for byte and not only
    // by their texts.
    QByteArray records;
    // One entry for each question, in the topic's order, and an empty string where a question has
    // no explanation.
    QStringList explanations;
};

// Reads back from disk what an import left, not what the plan held. The folder must end in a
// slash, since the name is appended as it is. If the topic can't be opened the result is empty,
// and a comparison with a non-empty expectation then fails.
Imported importedTopic(const QString& folder, const QString& name) {
    QFile file(folder + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const TopicFile topic(file.readAll());
    const explanations::StoreReading store = explanations::readExplanations(folder);
    Imported out{topic.records(), {}};
    // Each explanation is looked up by the question's own record, not by its position in the
    // store, so this also shows that the importer filed it under the right question.
    for (int i = 0; i < topic.count(); ++i)
        out.explanations << store.explanations.ofRecord(topic.record(i));
    return out;
}

// A Moodle XML bank of one multiple choice, its three answers' texts and feedback given.
QByteArray xmlBank(const QByteArray& inside) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n<question type=\"multichoice\">\n"
           "<questiontext format=\"html\"><text>¿Uno?</text></questiontext>\n" +
           inside + "</question>\n</quiz>\n";
}

// An import of `bytes` as the topic "Tema" of `folder`, the file named "banco"; CSV's
// separator ';'.
ImportRequest requestFor(const QTemporaryDir& folder, int format, const QByteArray& bytes) {
    // The options stay at their defaults, so a test that needs one sets it on the request
    // returned.
    ImportRequest request;
    request.input = QStringLiteral("banco");
    request.bytes = bytes;
    request.format = BankFormat(format);
    // The separator is given only for CSV; the other formats get 0.
    request.separator = format == int(BankFormat::Csv) ? ';' : 0;
    request.name = QStringLiteral("Tema");
    // The final slash matters: the tests build file paths by appending a name straight to this
    // folder.
    request.folder = folder.path() + QLatin1Char('/');
    return request;
}

const QByteArray Gift = "$CATEGORY: $course$/top/Geografía\n"
                        "\n"
                        "::Capital:: ¿Capital de Francia? {=París ~Lyon ~Niza ~Lille}\n"
                        "\n"
                        "¿Río de Madrid? {=Manzanares ~Tajo ~Ebro}\n";

} // namespace

// Qt Test runs a slot once for each row made by the slot of the same name ending in _data. Each
// run makes its own temporary folder, so no row sees the files of another.
class TestBankImport : public QObject {
    Q_OBJECT
  private slots:
    void thePlanSaysAllAndWritesNothing();
    void aRefusedPlanWritesNothing_data();
    void aRefusedPlanWritesNothing();
    void theTeachersExplanationsAreKept_data();
    void theTeachersExplanationsAreKept();
    void aBankWithExplanationsComesBack_data();
    void aBankWithExplanationsComesBack();
};

// Planning and writing are checked apart: first the notes and the folder after the plan, then the
// file after the writing.
void TestBankImport::thePlanSaysAllAndWritesNothing() {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    ImportRequest request;
    request.input = QStringLiteral("banco.gift");
    request.bytes = Gift;
    request.format = BankFormat::Gift;
    // Without this option the same bytes are refused, as the first row of
    // aRefusedPlanWritesNothing shows.
    request.options.twoWrong = true;
    request.name = QStringLiteral("Geografia");
    request.folder = folder;
    const ImportPlan plan = planImport(request);
    QCOMPARE(said(plan.notes),
             QStringList({"Notice: banco.gift: sin --por-categoria sus categorías no cuentan y "
                          "todas las preguntas van al mismo temario: «$course$/top/Geografía»",
                          "Line: banco.gift, línea 3: «Capital»: se deja la respuesta incorrecta "
                          "«Lille»",
                          "Notice: banco.gift: un temario no tiene sitio para esto, que se deja: "
                          "1 nombre de pregunta"}));
    // One topic with both questions, though the bank names a category, because importing by
    // category was not asked for.
    QCOMPARE(plan.topics.size(), 1);
    QCOMPARE(plan.topics.first().count, 2);
    // Hidden files are listed too, so a leftover with a hidden name would also fail the test.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The writing's notes go to a list of their own, which shows that writeImport adds only its
    // "Done" line and does not repeat the plan's notes.
    QList<Note> written;
    QVERIFY(writeImport(request, plan, written));
    QCOMPARE(said(written), QStringList{"Done: Geografia.pre: 2 preguntas importadas; tiene 2 "
                                        "preguntas"});
    QFile file(folder + QStringLiteral("Geografia.pre"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const TopicFile topic(file.readAll());
    // The bytes on disk are the very records the plan held, so a caller can show the plan as what
    // will be written.
    QCOMPARE(topic.records(), plan.topics.first().records);
    // Index 1 is the second question, counting from 0. The texts are the question, the right
    // answer and the two wrong ones, in the bank's order.
    QCOMPARE(topic.texts(1), TopicTexts({"¿Río de Madrid?", "Manzanares", "Tajo", "Ebro"}));
}

// The format travels as an int and requestFor turns it back into a BankFormat.
void TestBankImport::aRefusedPlanWritesNothing_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("GIFT: more wrong answers than a topic keeps")
        << int(BankFormat::Gift) << Gift
        << QStringList{"Notice: banco: sin --por-categoria sus categorías no cuentan y todas las "
                       "preguntas van al mismo temario: «$course$/top/Geografía»",
                       "Problem: banco, línea 3: «Capital» tiene 3 respuestas incorrectas y un "
                       "temario guarda 2 (--dos-falsas deja las dos primeras)",
                       "Notice: no se ha escrito nada"};
    // The first row has its four cells and would do alone, but the second has three, so the
    // problem is placed at column 4, the first cell missing. One bad row refuses the whole file.
    QTest::newRow("CSV: a row of three cells")
        << int(BankFormat::Csv) << QByteArray("¿Uno?;sí;no;quizá\n¿Dos?;sí;no\n")
        << QStringList{"Notice: banco: separador «;»; sin cabecera: la línea 1 ya es la primera "
                       "pregunta: «¿Uno?»",
                       "Problem: banco, línea 2, columna 4: la fila tiene 3 campos y debe tener 4",
                       "Notice: no se ha escrito nada"};
}

void TestBankImport::aRefusedPlanWritesNothing() {
    QFETCH(int, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, notes);
    QTemporaryDir dir;
    const ImportRequest request = requestFor(dir, format, bytes);
    const ImportPlan plan = planImport(request);
    QCOMPARE(said(plan.notes), notes);
    QVERIFY(plan.refused());
    QList<Note> written;
    // The refused plan is handed to the writer on purpose: it must return false, add no note and
    // leave the folder empty. The notice that nothing was written comes from the plan.
    QVERIFY(!writeImport(request, plan, written));
    QCOMPARE(written.size(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// In the last column an empty list and a list holding an empty string mean different things.
// QStringList() says the import is refused, while {""} says one question is imported without an
// explanation.
void TestBankImport::theTeachersExplanationsAreKept_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("twoWrong");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QStringList>("explanations"); // of each question; none when refused
    const QString done1 = QStringLiteral("Done: Tema.pre: 1 pregunta importada; tiene 1 pregunta");
    const QString kept1 = QStringLiteral("Done: explicaciones.jsonl: 1 explicación guardada");
    const QString refused = QStringLiteral("Notice: no se ha escrito nada");
    // The %1 is the fifth caption, filled in by each row as its file spells it, with or without
    // the accent.
    const QString csvHeader =
        QStringLiteral("Notice: banco: separador «;»; la línea 1 es la cabecera y no se importa: "
                       "«pregunta», «correcta», «incorrecta1», «incorrecta2», «%1»");
    // One character past the limit, the smallest length that must be refused: 10001 against 10000
    // in the messages.
    const QString tooLong(explanations::MostExplanationChars + 1, QLatin1Char('x'));

    // The pieces are joined one to a line: the general feedback first though it comes last in the
    // file, then the right answer's, then each wrong answer's with that answer in «» before it.
    // Spaces around a feedback go, and GIFT's \n becomes a line break. The second question has no
    // feedback, so two questions give one explanation.
    QTest::newRow("GIFT: the general feedback, the right answer's, each wrong answer's")
        << int(BankFormat::Gift)
        << QByteArray("::Ríos::¿Qué río pasa por Zaragoza? {\n"
                      "=El Ebro#Correcto: el Ebro.\n"
                      "~El Tajo#No: el Tajo pasa por Toledo.\n"
                      "~El Duero # No: el Duero pasa\\npor Valladolid.\n"
                      "####Es el río más caudaloso.\n"
                      "}\n\n"
                      "¿Capital de Francia? {=París ~Lyon ~Niza}\n")
        << false
        << QStringList{"Notice: banco: un temario no tiene sitio para esto, que se deja: 1 nombre "
                       "de pregunta",
                       "Done: Tema.pre: 2 preguntas importadas; tiene 2 preguntas", kept1}
        << QStringList{"Es el río más caudaloso.\nCorrecto: el Ebro.\n«El Tajo»: No: el Tajo "
                       "pasa por Toledo.\n«El Duero»: No: el Duero pasa\npor Valladolid.",
                       ""};
    // The [html] before the question also governs its feedbacks. Each paragraph becomes a line and
    // the escaped signs lose their backslash. The right answer's feedback and the general one then
    // come out equal, and the text is kept once.
    QTest::newRow("GIFT: HTML made plain, escapes, the same text once")
        << int(BankFormat::Gift)
        << QByteArray("[html]¿Uno? {=<b>Sí</b>#<p>Por el art. 2</p><p>y el 3\\: \\{\\}</p> ~No "
                      "~Tampoco ####<p>Por el art. 2</p><p>y el 3\\: \\{\\}</p>}\n")
        << false << QStringList{done1, kept1} << QStringList{"Por el art. 2\ny el 3: {}"};
    // A feedback's own mark decides how it is read: the Markdown stars go, while under [plain] the
    // <b> stays as text. The general feedback again comes first.
    QTest::newRow("GIFT: a feedback of its own format")
        << int(BankFormat::Gift)
        << QByteArray("¿Uno? {=a#[markdown]**Art.** 21 ~b ~c ####[plain]<b> tal cual}\n") << false
        << QStringList{done1, kept1} << QStringList{"<b> tal cual\nArt. 21"};
    // With twoWrong «d» is dropped, and its feedback is counted among what the topic has no place
    // for. No explanation is left, so there is no "Done" line for the store and the test expects
    // no store file.
    QTest::newRow("GIFT: the feedback of a wrong answer dropped goes with it")
        << int(BankFormat::Gift) << QByteArray("¿Dos? {=a ~b ~c ~d#sobre d}\n") << true
        << QStringList{"Line: banco, línea 1: «¿Dos?»: se deja la respuesta incorrecta «d»",
                       "Notice: banco: un temario no tiene sitio para esto, que se deja: 1 "
                       "retroalimentación",
                       done1}
        << QStringList{""};
    // The equals sign inside the tag is escaped because a bare one would start a right answer in
    // GIFT. The image is lost with a note, not a refusal, and the spaces on its two sides become
    // one.
    QTest::newRow("GIFT: an image in a feedback is said, and its text kept")
        << int(BankFormat::Gift)
        << QByteArray("[html]¿Tres? {=a#<p>Mire <img src\\=\"mapa.png\"> el mapa</p> ~b ~c}\n")
        << false
        << QStringList{"Line: banco, línea 1: «¿Tres?»: la explicación tiene una imagen, que no "
                       "se puede mostrar; se guarda solo su texto",
                       done1, kept1}
        << QStringList{"Mire el mapa"};
    QTest::newRow("GIFT: an explanation too long")
        << int(BankFormat::Gift) << QByteArray("¿Uno? {=a ~b ~c ####") + tooLong.toUtf8() + "}\n"
        << false
        << QStringList{"Problem: banco, línea 1: «¿Uno?», la explicación: ocupa 10001 caracteres "
                       "y caben 10000",
                       refused}
        << QStringList();

    // The <correctfeedback> is the one piece counted as left out. The plain_text feedback loses
    // its outer spaces but keeps its line break and the indent before <a>. The feedback of «b»
    // names no format and is read as HTML, so &amp; becomes &. The empty feedback of «c» adds
    // nothing and is not counted.
    QTest::newRow("Moodle XML: the general feedback and the answers', the tries' dropped")
        << int(BankFormat::MoodleXml)
        << xmlBank("<generalfeedback format=\"html\"><text><![CDATA[<p>General.</p>]]></text>"
                   "</generalfeedback>\n"
                   "<correctfeedback><text>Respuesta correcta</text></correctfeedback>\n"
                   "<answer fraction=\"100\"><text>a</text><feedback format=\"plain_text\">"
                   "<text>  Sí:\n  &lt;a&gt; </text></feedback></answer>\n"
                   "<answer fraction=\"0\"><text>b</text><feedback><text><![CDATA[<p>No "
                   "&amp; no</p>]]></text></feedback></answer>\n"
                   "<answer fraction=\"0\"><text>c</text><feedback><text></text></feedback>"
                   "</answer>\n")
        << false
        << QStringList{"Notice: banco: un temario no tiene sitio para esto, que se deja: 1 "
                       "retroalimentación",
                       done1, kept1}
        << QStringList{"General.\nSí:\n  <a>\n«b»: No & no"};
    // 300 nested elements pass the limit of 255. The bank is refused, since a text that can't be
    // read to its end would otherwise be kept cut short.
    QTest::newRow("Moodle XML: a feedback nested past what the parser reads")
        << int(BankFormat::MoodleXml)
        << xmlBank("<generalfeedback><text><![CDATA[" + QByteArray("<div>").repeated(300) +
                   "x]]></text></generalfeedback>\n"
                   "<answer fraction=\"100\"><text>a</text></answer>\n"
                   "<answer fraction=\"0\"><text>b</text></answer>\n"
                   "<answer fraction=\"0\"><text>c</text></answer>\n")
        << false
        << QStringList{"Problem: banco, línea 5: «¿Uno?», la explicación: anida más de 255 "
                       "elementos HTML uno dentro de otro, y no se puede leer entero",
                       refused}
        << QStringList();

    // The quoted cell holds a separator and a line break, which is stored as a plain \n. With the
    // fifth column named, a row may still have four cells, and a fifth of only spaces counts as no
    // explanation. So three questions give one.
    QTest::newRow("CSV: a fifth column named by the header")
        << int(BankFormat::Csv)
        << QByteArray("pregunta;correcta;incorrecta1;incorrecta2;explicación\r\n"
                      "¿Uno?;a;b;c;\"Art. 2;\r\nde la ley ☃\"\r\n"
                      "¿Dos?;a;b;c\r\n"
                      "¿Tres?;a;b;c;  \r\n")
        << false
        << QStringList{csvHeader.arg("explicación"),
                       "Done: Tema.pre: 3 preguntas importadas; tiene 3 preguntas", kept1}
        << QStringList{"Art. 2;\nde la ley ☃", "", ""};
    QTest::newRow("CSV: the caption «Feedback»")
        << int(BankFormat::Csv)
        << QByteArray("Pregunta;Respuesta correcta;Respuesta falsa uno;Respuesta falsa "
                      "dos;Feedback\n¿Uno?;a;b;c;Véase el tema 2.\n")
        << false
        << QStringList{"Notice: banco: separador «;»; la línea 1 es la cabecera y no se importa: "
                       "«Pregunta», «Respuesta correcta», «Respuesta falsa uno», «Respuesta "
                       "falsa dos», «Feedback»",
                       done1, kept1}
        << QStringList{"Véase el tema 2."};
    // A header of four captions fixes the width at four, so the extra cell is a problem at column
    // 5 and is not taken for an explanation.
    QTest::newRow("CSV: a fifth cell the header does not name")
        << int(BankFormat::Csv)
        << QByteArray("pregunta;correcta;incorrecta1;incorrecta2\n¿Uno?;a;b;c;Véase el tema 2.\n")
        << false
        << QStringList{"Notice: banco: separador «;»; la línea 1 es la cabecera y no se importa: "
                       "«pregunta», «correcta», «incorrecta1», «incorrecta2»",
                       "Problem: banco, línea 2, columna 5: la fila tiene 5 campos y debe tener 4",
                       refused}
        << QStringList();
    // An unknown fifth caption makes the first line an ordinary row, read as the question
    // «pregunta». It is that row, with five cells, that is refused; the second line has four and
    // raises nothing.
    QTest::newRow("CSV: a fifth header cell of another word is no header")
        << int(BankFormat::Csv)
        << QByteArray("pregunta;correcta;incorrecta1;incorrecta2;notas\n¿Uno?;a;b;c\n") << false
        << QStringList{"Notice: banco: separador «;»; sin cabecera: la línea 1 ya es la primera "
                       "pregunta: «pregunta»",
                       "Problem: banco, línea 1, columna 5: la fila tiene 5 campos y debe tener 4",
                       refused}
        << QStringList();
    // The caption also counts without its accent. Once it is there the message gives both widths
    // allowed, 4 or 5, and the place is the first cell too many.
    QTest::newRow("CSV: a row past the explanation")
        << int(BankFormat::Csv)
        << QByteArray("pregunta;correcta;incorrecta1;incorrecta2;explicacion\n¿Uno?;a;b;c;d;e\n")
        << false
        << QStringList{csvHeader.arg("explicacion"),
                       "Problem: banco, línea 2, columna 6: la fila tiene 6 campos y debe tener "
                       "4, o 5 con la explicación",
                       refused}
        << QStringList();
    QTest::newRow("CSV: an explanation too long")
        << int(BankFormat::Csv)
        << QByteArray("pregunta;correcta;incorrecta1;incorrecta2;explicación\n¿Uno?;a;b;c;") +
               tooLong.toUtf8() + "\n"
        << false
        << QStringList{csvHeader.arg("explicación"),
                       "Problem: banco, línea 2, columna 5: la explicación ocupa 10001 "
                       "caracteres y caben 10000",
                       refused}
        << QStringList();
}

// Every format's explanations, imported: said, kept beside the topic by the question's
// identity, or refused with nothing written at all.
void TestBankImport::theTeachersExplanationsAreKept() {
    QFETCH(int, format);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, twoWrong);
    QFETCH(QStringList, notes);
    QFETCH(QStringList, explanations);
    QTemporaryDir dir;
    ImportRequest request = requestFor(dir, format, bytes);
    request.options.twoWrong = twoWrong;
    const ImportPlan plan = planImport(request);
    QList<Note> all = plan.notes;
    QList<Note> written;
    // The writing must succeed exactly when the row expects explanations, even if they are empty
    // strings.
    QCOMPARE(writeImport(request, plan, written), !explanations.isEmpty());
    // The plan's notes come first and the writing's after, the order in which each row lists them.
    all << written;
    QCOMPARE(said(all), notes);
    // Whether a store file is expected follows from the row's own notes: it must exist only when
    // they say an explanation was kept.
    const bool kept = notes.contains(QStringLiteral("Done: explicaciones.jsonl: 1 explicación "
                                                    "guardada"));
    QStringList files = QDir(request.folder).entryList(QDir::Files | QDir::Hidden);
    // This sort compares character codes, so the capital T of "Tema.pre" comes before the small e
    // of "explicaciones.jsonl" whatever order the folder listing gave.
    files.sort();
    QCOMPARE(files, explanations.isEmpty() ? QStringList()
                    : kept                 ? QStringList({"Tema.pre", "explicaciones.jsonl"})
                                           : QStringList({"Tema.pre"}));
    if (!explanations.isEmpty())
        QCOMPARE(importedTopic(request.folder, "Tema.pre").explanations, explanations);
}

void TestBankImport::aBankWithExplanationsComesBack_data() {
    QTest::addColumn<int>("format");
    for (BankFormat f : {BankFormat::Gift, BankFormat::MoodleXml, BankFormat::Csv})
        QTest::newRow(qPrintable(formatTitle(f))) << int(f);
}

// A bank whose explanations hold every sign a format escapes, other scripts, line breaks,
// tabs, a blank line, formula delimiters and the longest an explanation keeps, imported,
// exported in the format and imported again: the same topic, the same explanations byte for
// byte; and exported again, the same file.
void TestBankImport::aBankWithExplanationsComesBack() {
    QFETCH(int, format);
    const BankFormat f = BankFormat(format);
    // The empty text comes last and stands for a question without an explanation, so seven
    // questions carry six. The long one is exactly at the limit and must pass, where one character
    // more is refused.
    const QStringList texts{
        QStringLiteral("Art. 21.3 de la Ley 39/2015"),
        QStringLiteral("~ = # { } : \\ \\n «» \"comillas\", ; y tab\tdentro"),
        QStringLiteral("Dos líneas\nla segunda\n\n  y otra tras una en blanco"),
        QStringLiteral("[html]<b>se lee tal cual</b> &amp; $$x^2$$"),
        QStringLiteral("Ω 日本語 \U0001F600 ☃ %50% -> ####"),
        QString(explanations::MostExplanationChars, QLatin1Char('l')),
        QString(),
    };
    // The topic and its explanations, imported once from a CSV file (any format would do).
    QList<TopicTexts> questions;
    for (int i = 0; i < texts.size(); ++i) {
        // The number makes each question different. Explanations are found by the question's
        // record, so equal questions could not be told apart.
        questions.append({QStringLiteral("¿Pregunta %1?").arg(i + 1), QStringLiteral("Sí"),
                          QStringLiteral("No"), QStringLiteral("Tampoco")});
    }
    QTemporaryDir first;
    const QString folder = first.path() + QLatin1Char('/');
    ImportRequest request;
    request.input = QStringLiteral("banco");
    // The request sets neither format nor separator here, so this first import runs on their
    // initial values. Only the format is set before the second.
    request.bytes = writeBank(BankFormat::Csv, questions, WriteOptions(), texts);
    request.name = QStringLiteral("Tema");
    request.folder = folder;
    QList<Note> written;
    QVERIFY(writeImport(request, planImport(request), written));
    const Imported original = importedTopic(folder, "Tema.pre");
    // Checked before the round trip, so a failure here points to the first import and not to the
    // format under test.
    QCOMPARE(original.explanations, texts);

    // Exported in the format, and imported again elsewhere.
    explanations::StoreReading store = explanations::readExplanations(folder);
    // The request holds a pointer to the explanations inside `store`, not a copy, so `store` must
    // live as long as `exporting` is used.
    ExportRequest exporting{QStringLiteral("Tema.pre"), f, {}, false, &store.explanations};
    const Export exported = exportTopic(TopicFile(original.records), exporting);
    QCOMPARE(exported.refused, false);
    // Every text but the empty one: 7 - 1 = 6.
    QCOMPARE(exported.explained, int(texts.size()) - 1);
    // A second folder, so that the explanations read back can come only from the exported bytes
    // and not from the first import's store.
    QTemporaryDir second;
    request.folder = second.path() + QLatin1Char('/');
    request.bytes = exported.bytes;
    request.format = f;
    const ImportPlan plan = planImport(request);
    written.clear();
    // If the writing fails, the plan's notes are printed with the failure, and they say which line
    // of the exported bank was refused.
    QVERIFY2(writeImport(request, plan, written), qPrintable(said(plan.notes).join('\n')));
    const Imported back = importedTopic(request.folder, "Tema.pre");
    QCOMPARE(back.records, original.records);
    QCOMPARE(back.explanations, original.explanations);
    // Assigning to the same variable is what makes the next export read the second folder's
    // explanations, because `exporting` still points into `store`. A new variable here would leave
    // it on the first folder's.
    store = explanations::readExplanations(request.folder);
    QCOMPARE(exportTopic(TopicFile(back.records), exporting).bytes, exported.bytes);
}

// Runs with a QCoreApplication and no GUI, so no display is needed. The .moc file below is
// included because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestBankImport)
#include "test_bank_import.moc"
