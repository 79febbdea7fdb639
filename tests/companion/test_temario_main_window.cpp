// A topic imported from a spreadsheet's CSV is one the main window opens, asks and edits.
#include "authoring_support.h"
#include "temario_run.h"

#include "topics/cp1252.h"

#include <QTest>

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

} // namespace

class TestTemarioMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void importedTopicIsAskedAndEdited();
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

QTEST_MAIN(TestTemarioMainWindow)
#include "test_temario_main_window.moc"
