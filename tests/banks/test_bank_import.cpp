// An import through the bank library alone, as a window of another program would run it: the
// plan says everything the companion says and writes nothing, and the writing makes the topic
// the plan showed, or nothing.
#include "banks/bank_import.h"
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
            for (const auto& [place, text] : n.problems)
                lines << QStringLiteral("Problem: %1: %2").arg(place, text);
            if (n.problemsNotKept > 0)
                lines << QStringLiteral("More: %1").arg(n.problemsNotKept);
            break;
        }
    }
    return lines;
}

const QByteArray Gift = "$CATEGORY: $course$/top/Geografía\n"
                        "\n"
                        "::Capital:: ¿Capital de Francia? {=París ~Lyon ~Niza ~Lille}\n"
                        "\n"
                        "¿Río de Madrid? {=Manzanares ~Tajo ~Ebro}\n";

} // namespace

class TestBankImport : public QObject {
    Q_OBJECT
  private slots:
    void thePlanSaysAllAndWritesNothing();
    void aRefusedPlanWritesNothing_data();
    void aRefusedPlanWritesNothing();
};

void TestBankImport::thePlanSaysAllAndWritesNothing() {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    ImportRequest request;
    request.input = QStringLiteral("banco.gift");
    request.bytes = Gift;
    request.format = BankFormat::Gift;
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
    QCOMPARE(plan.topics.size(), 1);
    QCOMPARE(plan.topics.first().count, 2);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

    QList<Note> written;
    QVERIFY(writeImport(request, plan, written));
    QCOMPARE(said(written), QStringList{"Done: Geografia.pre: 2 preguntas importadas; tiene 2 "
                                        "preguntas"});
    QFile file(folder + QStringLiteral("Geografia.pre"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const TopicFile topic(file.readAll());
    QCOMPARE(topic.records(), plan.topics.first().records);
    QCOMPARE(topic.texts(1), TopicTexts({"¿Río de Madrid?", "Manzanares", "Tajo", "Ebro"}));
}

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
    ImportRequest request;
    request.input = QStringLiteral("banco");
    request.bytes = bytes;
    request.format = BankFormat(format);
    request.separator = format == int(BankFormat::Csv) ? ';' : 0;
    request.name = QStringLiteral("Tema");
    request.folder = dir.path() + QLatin1Char('/');
    const ImportPlan plan = planImport(request);
    QCOMPARE(said(plan.notes), notes);
    QVERIFY(plan.refused());
    QList<Note> written;
    QVERIFY(!writeImport(request, plan, written));
    QCOMPARE(written.size(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestBankImport)
#include "test_bank_import.moc"
