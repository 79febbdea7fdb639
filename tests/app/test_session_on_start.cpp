// trasvelo --sesion NOMBRE, through the program's harness: the program starts as always, then
// "Sesión de preguntas..." runs with that topic chosen instead of the chooser, every rule of
// the session in force; a name that is no topic of the program folder gets the missing-file
// message and leaves the idle window, since nothing had started. A second copy is refused
// before any of it.
#include "harness.h"

#include "app/command_line.h"
#include "resources/catalogue.h"
#include "window/text_box.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

void expectFeedback(Harness& h) {
    h.prompter.expectDialog(QStringLiteral("FrmMB"), user::pressKey(Qt::Key_Return));
}

void clickBox(Harness& h, int index) {
    QTest::mouseClick(h.main->TxbRe[index]->viewport(), Qt::LeftButton);
}

// The idle window as start-up leaves it.
void checkIdle(Harness& h) {
    QCOMPARE(h.main->Modo, ModoInactivo);
    QVERIFY(h.main->CuaInt->isVisible());
    QVERIFY(!h.main->TxbPe->isVisible());
    QVERIFY(h.main->MenOpciones->isEnabled());
    QVERIFY(h.main->MenArc->isEnabled());
}

} // namespace

class TestSessionOnStart : public QObject {
    Q_OBJECT
  private slots:
    void theTopicNamedIsAskedWithoutTheChooser_data();
    void theTopicNamedIsAskedWithoutTheChooser();
    void aNameThatIsNoTopicLeavesTheIdleWindow_data();
    void aNameThatIsNoTopicLeavesTheIdleWindow();
    void anEmptyTopicEndsAtOnceAsAnySession();
    void aSecondCopyIsRefusedBeforeTheSession();
    void theCommandLineNamesTheTopic_data();
    void theCommandLineNamesTheTopic();
};

void TestSessionOnStart::theTopicNamedIsAskedWithoutTheChooser_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("without .pre") << "Repaso de hoy";
    QTest::newRow("with .pre") << "Repaso de hoy.pre";
    QTest::newRow("another letter case") << "REPASO DE HOY.PRE";
}

void TestSessionOnStart::theTopicNamedIsAskedWithoutTheChooser() {
    QFETCH(QString, name);
    Harness h;
    h.folder.writeNumberedTopic(QStringLiteral("Otro.pre"), 5);
    h.folder.writeNumberedTopic(QStringLiteral("Repaso de hoy.pre"), 3);
    QVERIFY(h.start());
    h.random.queuePosition(2);
    h.random.queuePosition(1);
    h.random.queuePosition(3);
    // No chooser: the session of the topic named, its first question on screen.
    h.program->sessionOn(name);
    QCOMPARE(h.main->Modo, ModoSesion);
    QCOMPARE(h.arch.NomTem, QStringLiteral("Repaso de hoy.pre"));
    QCOMPARE(h.arch.TemSes, QStringLiteral("Repaso de hoy.pre"));
    QCOMPARE(h.main->Ses.NumPre, 1);
    QCOMPARE(h.arch.NuSac, 1);
    QCOMPARE(trimTrailingSpaces(h.main->TxbPe->text()), QStringLiteral("Pregunta 1"));
    QCOMPARE(trimTrailingSpaces(h.main->TxbRe[1]->text()), QStringLiteral("Correcta 1"));
    QVERIFY(!h.main->CuaInt->isVisible());
    QVERIFY(!h.main->MenOpciones->isEnabled());
    // Right, wrong, right: the end dialog, the idle window, one failure to repeat.
    expectFeedback(h);
    clickBox(h, 1);
    expectFeedback(h);
    clickBox(h, 2);
    expectFeedback(h);
    h.prompter.expectDialog(QStringLiteral("FrmStp"), user::pressKey(Qt::Key_Escape));
    clickBox(h, 2);
    QCOMPARE(h.prompter.verify(), QString());
    checkIdle(h);
    QCOMPARE(h.arch.NuFal, 1);
    QCOMPARE(h.main->Ses.fallada(1), 2);
    QCOMPARE(h.arch.NuSac, 4);
    QCOMPARE(h.ender.ends, 0);
    QCOMPARE(h.sound.calls.filter(QStringLiteral("play ")).size(), 3);
}

void TestSessionOnStart::aNameThatIsNoTopicLeavesTheIdleWindow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown"); // the file name the message gives
    QTest::newRow("no such topic") << "Inexistente"
                                   << "Inexistente.pre";
    QTest::newRow("no such topic, with .pre") << "Inexistente.pre"
                                              << "Inexistente.pre";
    // A topic in a folder is none of the program folder's, though it is there.
    QTest::newRow("a topic in a folder") << "sub/Tema"
                                         << "sub/Tema.pre";
    QTest::newRow("a path") << "%1sub/Tema"
                            << "%1sub/Tema.pre";
    QTest::newRow("up and back") << "../%2/Tema"
                                 << "../%2/Tema.pre";
    QTest::newRow("a file that is no topic") << "notas.txt"
                                             << "notas.txt.pre";
}

void TestSessionOnStart::aNameThatIsNoTopicLeavesTheIdleWindow() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    Harness h;
    h.folder.writeNumberedTopic(QStringLiteral("Tema.pre"), 2);
    h.folder.writeBytes(QStringLiteral("notas.txt"), "unas notas");
    QVERIFY(QDir(h.folder.path()).mkpath(QStringLiteral("sub")));
    h.folder.writeNumberedTopic(QStringLiteral("sub/Tema.pre"), 2);
    QVERIFY(h.start());
    const QString folderName = QDir(h.folder.path()).dirName();
    name =
        name.replace(QLatin1String("%1"), h.folder.path()).replace(QLatin1String("%2"), folderName);
    shown = shown.replace(QLatin1String("%1"), h.folder.path())
                .replace(QLatin1String("%2"), folderName);
    h.prompter.expectMessage(msg(6) + QLatin1Char(' ') + shown, MsgButtons::Ok, MsgIcon::Critical);
    h.program->sessionOn(name);
    QCOMPARE(h.prompter.verify(), QString());
    // Nothing had started: the program goes on, idle, as start-up left it.
    QCOMPARE(h.ender.ends, 0);
    checkIdle(h);
    QCOMPARE(h.arch.TemSes, QString());
    QCOMPARE(h.arch.NuSac, 0);
    QVERIFY(!h.folder.exists(QStringLiteral("historial.sqlite")));
    // And a session can be chosen as ever.
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::chooseEntry(QStringLiteral("Tema.pre")));
    h.main->MenSes->trigger();
    QCOMPARE(h.main->Modo, ModoSesion);
}

// Every rule of the session holds: a topic without questions shows the end dialog at once,
// and the window is idle when it closes.
void TestSessionOnStart::anEmptyTopicEndsAtOnceAsAnySession() {
    Harness h;
    h.folder.writeBytes(QStringLiteral("Vacío.pre"), QByteArray(100, 'x'));
    QVERIFY(h.start());
    h.prompter.expectDialog(QStringLiteral("FrmStp"), user::pressKey(Qt::Key_Escape));
    h.program->sessionOn(QStringLiteral("Vacío"));
    QCOMPARE(h.prompter.verify(), QString());
    checkIdle(h);
    QCOMPARE(h.arch.TemSes, QStringLiteral("Vacío.pre"));
    QCOMPARE(h.arch.NuSac, 1);
}

// A second copy shows message 35 and ends at start-up, as without --sesion: the session is
// asked for only of a program that started (runProgram), so nothing of it happens.
void TestSessionOnStart::aSecondCopyIsRefusedBeforeTheSession() {
    Harness h;
    h.folder.writeNumberedTopic(QStringLiteral("Tema.pre"), 2);
    h.guard.another = true;
    h.prompter.expectMessage(msg(35), MsgButtons::Ok, MsgIcon::Critical);
    QVERIFY(!h.start());
    QCOMPARE(h.ender.ends, 1);
    QVERIFY(!h.main->isVisible());
    QCOMPARE(h.main->Modo, ModoInactivo);
    QCOMPARE(h.arch.NomTem, QString());
}

void TestSessionOnStart::theCommandLineNamesTheTopic_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("text");
    const QString usage = usageLine() + QLatin1Char('\n');
    QTest::newRow("a topic") << QStringList{"trasvelo", "--sesion", "Repaso de hoy"} << true << 0
                             << "Repaso de hoy" << QStringList() << "";
    QTest::newRow("with =") << QStringList{"trasvelo", "--sesion=Historia.pre"} << true << 0
                            << "Historia.pre" << QStringList() << "";
    QTest::newRow("beside Qt's own options and a topic file")
        << QStringList{"trasvelo", "-platform", "offscreen", "nuevo.pre", "--sesion", "Tema"}
        << true << 0 << "Tema" << QStringList{"nuevo.pre"} << "";
    QTest::newRow("none") << QStringList{"trasvelo"} << true << 0 << QString() << QStringList()
                          << "";
    QTest::newRow("without its name")
        << QStringList{"trasvelo", "--sesion"} << false << 2 << QString() << QStringList()
        << "trasvelo: a una opción le falta su valor\n" + usage;
    QTest::newRow("an empty name")
        << QStringList{"trasvelo", "--sesion", ""} << false << 2 << QString() << QStringList()
        << "trasvelo: --sesion pide el nombre de un temario\n" + usage;
}

void TestSessionOnStart::theCommandLineNamesTheTopic() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, runs);
    QFETCH(int, code);
    QFETCH(QString, topic);
    QFETCH(QStringList, files);
    QFETCH(QString, text);
    const CommandLineAnswer a = readCommandLine(arguments);
    QCOMPARE(a.runProgram, runs);
    QCOMPARE(a.exitCode, code);
    QCOMPARE(a.sessionTopic, topic);
    QCOMPARE(a.sessionTopic.isNull(), topic.isNull());
    QCOMPARE(a.files, files);
    QCOMPARE(a.text, text);
}

QTEST_MAIN(TestSessionOnStart)
#include "test_session_on_start.moc"
