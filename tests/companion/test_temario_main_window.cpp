// A topic imported from a spreadsheet's CSV is one the main window opens, asks and edits.
#include "authoring_support.h"
#include "temario_run.h"

#include "topics/cp1252.h"

#include <QProcess>
#include <QTest>

#include <algorithm>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// Carries a topic from a semicolon sheet in Windows-1252 to the main window. The sheet is written
// into the harness folder, runTemario imports it there, and the window then runs a session and an
// edit over that same folder. The import must come first, since both dialogs choose the topic by
// the file name it produced.
const QString kTopic = QStringLiteral("Geografia de España.pre");

// As a spreadsheet in Spanish saves it: semicolons, Windows-1252, a cell of two lines.
const QString kSheet =
    QStringLiteral("Pregunta;Correcta;Incorrecta 1;Incorrecta 2\r\n"
                   "¿Qué río pasa por Zaragoza?;El Ebro;El Tajo;\"El Duero,\r\n"
                   "o el Miño\"\r\n"
                   "¿Cuánto es 1 €?;100 céntimos;10 céntimos;1.000 céntimos\r\n");

// Stored fields are padded with spaces to a fixed width, so box texts are compared without that
// tail.
QString shown(const QString& text) {
    return trimTrailingSpaces(text);
}

// The texts of `all` that begin with `prefix`, in their order.
QStringList startingWith(const QStringList& all, const QString& prefix) {
    QStringList some;
    std::copy_if(all.begin(), all.end(), std::back_inserter(some),
                 [&prefix](const QString& t) { return t.startsWith(prefix); });
    return some;
}

} // namespace

class TestTemarioMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void importedTopicIsAskedAndEdited();
    void anImportWhileTheSaveIsAskedKeepsBoth();
    void savesAndImportsAtTheSameTimeAreAllKept();
};

void TestTemarioMainWindow::importedTopicIsAskedAndEdited() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeBytes("hoja.csv", cp1252::encode(kSheet));
    // The name goes in without an extension; the topic is later opened as kTopic, with ".pre".
    const TemarioRun run = runTemario({"importar", h.folder.file("hoja.csv"), "Geografia de España",
                                       "--carpeta", h.folder.path()});
    // Both notices go to the error output although the import succeeds with code 0; arg() fills
    // both %1 with the same path.
    QCOMPARE(run.err, QStringLiteral("trasvelo-temario: %1: no es UTF-8 y se lee como "
                                     "Windows-1252\n"
                                     "trasvelo-temario: %1: separador «;»; la línea 1 es la "
                                     "cabecera y no se importa: «Pregunta», «Correcta», "
                                     "«Incorrecta 1», «Incorrecta 2»\n")
                          .arg(h.folder.file("hoja.csv")));
    QCOMPARE(run.code, 0);

    // A session asks it: the correct answer on top, the multi-line answer as typed.
    h.random.values.clear();
    // With each draw at 0.0 the first question comes first and the right answer lands in TxbRe[0].
    h.random.fallback = 0.0;
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry(kTopic));
    h.main->MenSes->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(shown(h.main->TxbPe->text()), QStringLiteral("¿Qué río pasa por Zaragoza?"));
    QCOMPARE(shown(h.main->TxbRe[0]->text()), QStringLiteral("El Ebro"));
    QStringList wrong{shown(h.main->TxbRe[1]->text()), shown(h.main->TxbRe[2]->text())};
    // Sorted because the order of the two wrong answers is not what is tested.
    wrong.sort();
    QCOMPARE(wrong, (QStringList{"El Duero,\r\no el Miño", "El Tajo"}));
    h.prompter.expectDialog(QStringLiteral("FrmMB"), user::pressKey(Qt::Key_Return));
    QTest::mouseClick(h.main->TxbRe[0]->viewport(), Qt::LeftButton);
    QCOMPARE(shown(h.main->TxbPe->text()), QStringLiteral("¿Cuánto es 1 €?"));
    h.prompter.expectDialog(QStringLiteral("FrmMB"), user::pressKey(Qt::Key_Return));
    // The last answer brings two dialogs, so both are queued before the click that opens them.
    h.prompter.expectDialog(QStringLiteral("FrmStp"), user::pressKey(Qt::Key_Return));
    QTest::mouseClick(h.main->TxbRe[0]->viewport(), Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.arch.NuFal, 0);
    QCOMPARE(idleProblems(*h.main), QString());

    // Editing shows its texts and saves a change in place.
    startEditing(h, kTopic);
    QCOMPARE(boxTexts(*h.main), (Question{"¿Qué río pasa por Zaragoza?", "El Ebro", "El Tajo",
                                          "El Duero,\r\no el Miño"}));
    // Editing shows the answers in stored order, so box 1 is the first wrong answer.
    h.main->TxbRe[1]->setText(QStringLiteral("El Tajo, no"));
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    QTest::mouseClick(h.main->CmdSeguir, Qt::LeftButton);
    // Records count from 1 here: this is the first question.
    QCOMPARE(storedQuestion(h.folder, kTopic, 1),
             (Question{"¿Qué río pasa por Zaragoza?", "El Ebro", "El Tajo, no",
                       "El Duero,\r\no el Miño"}));
    QCOMPARE(h.ender.ends, 0);
}

// `importar --añadir` runs to its end while the main window asks whether to save: the window
// counted the topic before the import, and its record still goes after the imported one.
// (The import used to put a new copy of the topic in place, and the window wrote its record
// into the old file, which nobody saw again.)
void TestTemarioMainWindow::anImportWhileTheSaveIsAskedKeepsBoth() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic("Mixto.pre", 2);
    startAdding(h, QStringLiteral("Mixto.pre"));
    QCOMPARE(h.prompter.verify(), QString());
    QStringList expected{"Pregunta 1", "Pregunta 2"};
    for (int round = 1; round <= 3; ++round) {
        const QString input = QStringLiteral("una%1.csv").arg(round);
        h.folder.writeBytes(input, QStringLiteral("Importada %1,b,c,d\n").arg(round).toUtf8());
        setBoxes(*h.main, {QStringLiteral("Ventana %1").arg(round), "b", "c", "d"});
        TemarioRun imported;
        h.prompter.expectMessageWhile(
            kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes, [&] {
                imported = runTemario({"importar", h.folder.file(input), "Mixto", "--añadir",
                                       "--carpeta", h.folder.path()});
            });
        QTest::mouseClick(h.main->CmdGuaPre, Qt::LeftButton);
        QCOMPARE(h.prompter.verify(), QString());
        QCOMPARE(imported.code, 0);
        QCOMPARE(QString::fromUtf8(imported.out),
                 QStringLiteral("Mixto.pre: 1 pregunta importada; tiene %1 preguntas\n")
                     .arg(2 * round + 1));
        expected << QStringLiteral("Importada %1").arg(round)
                 << QStringLiteral("Ventana %1").arg(round);
        QCOMPARE(storedQuestionTexts(h.folder.file("Mixto.pre")), expected);
        QCOMPARE(boxTexts(*h.main), (Question{"", "", "", ""})); // the save was reported done
    }
}

// The main window saves a question after another while trasvelo-temario adds to the same
// topic in a row of imports: every question the window saved and every import that said
// it was done is in the topic, once, in its order.
void TestTemarioMainWindow::savesAndImportsAtTheSameTimeAreAllKept() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeBytes("Mixto.pre", {});
    QStringList inputs;
    for (int i = 1; i <= 40; ++i) {
        const QString input = QStringLiteral("una%1.csv").arg(i);
        h.folder.writeBytes(input, QStringLiteral("Importada %1,b,c,d\n").arg(i).toUtf8());
        inputs << h.folder.file(input);
    }
    startAdding(h, QStringLiteral("Mixto.pre"));
    QCOMPARE(h.prompter.verify(), QString());
    const std::unique_ptr<QProcess> row = startImportRow(inputs, "Mixto", h.folder.path());
    QStringList saved;
    // Up to 80 saves, 120 questions with the imports: within the 125 a topic takes.
    while (row->state() != QProcess::NotRunning && saved.size() < 80) {
        const QString text = QStringLiteral("Ventana %1").arg(saved.size() + 1);
        setBoxes(*h.main, {text, "b", "c", "d"});
        save(h);
        QCOMPARE(h.prompter.verify(), QString());   // no failure message
        QCOMPARE(h.main->TxbPe->text(), QString()); // the save was reported done
        saved << text;
        QTest::qWait(2);
    }
    const QList<ImportOutcome> imports = importRowOutcomes(*row);
    QCOMPARE(imports.size(), 40);
    QStringList imported;
    for (int i = 0; i < imports.size(); ++i) {
        QCOMPARE(imports.at(i).code, 0); // none refused: they wait for each other
        imported << QStringLiteral("Importada %1").arg(i + 1);
    }
    QVERIFY2(saved.size() >= 10, qPrintable(QString::number(saved.size())));
    const QStringList stored = storedQuestionTexts(h.folder.file("Mixto.pre"));
    QCOMPARE(startingWith(stored, "Ventana"), saved);
    QCOMPARE(startingWith(stored, "Importada"), imported);
    QCOMPARE(stored.size(), saved.size() + imported.size());
}

QTEST_MAIN(TestTemarioMainWindow)
#include "test_temario_main_window.moc"
