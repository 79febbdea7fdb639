// The help handlers of the main window through a recording help viewer: which request each
// command, mode, key and menu entry makes, and the window's help context back at 1 after
// each one.
#include "harness.h"

#include "help/help_controller.h"
#include "resources/catalogue.h"
#include "window/text_box.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// The line the recording viewer is expected to note for context help. Nothing is put between
// folder and file name because the harness path ends in its separator: a folder /tmp/x/ and
// context 100 give "context /tmp/x/TRASVELA.QHC 100".
QString contextRequest(Harness& h, int context) {
    return QStringLiteral("context %1TRASVELA.QHC %2").arg(h.folder.path()).arg(context);
}

// Starts the harness with the recording viewer reading the window's help context.
void startWatched(Harness& h) {
    QVERIFY(h.start());
    // The viewer reads the window's context at the moment of a request. By the time a test can
    // look, the handler has put it back to 1, so the value in between can only be caught here.
    h.help.contextNow = [&h] { return h.main->helpContext; };
}

// Call this before the click that brings up the feedback dialog: the answer has to be waiting when
// the dialog opens.
void expectFeedbackAndClose(Harness& h) {
    h.prompter.expectDialog(QStringLiteral("FrmMB"), user::pressKey(Qt::Key_Return));
}

} // namespace

// Each test builds its own Harness, so the mode, the recorded requests and the expected dialogs of
// one row never reach the next. The program's behaviour is judged by the text of the requests it
// makes; no real help window is involved.
class TestHelpHandlers : public QObject {
    Q_OBJECT
  private slots:
    void requests_data();
    void requests();
    void installedProgramReadsTheSharedHelp();
    void f1OnHighlightedMenuEntries_data();
    void f1OnHighlightedMenuEntries();
    void f1InADialogAsksForTheWindowsContext();
    void helpDuringARealSessionAndItsRepetition();
    void viewerThatCannotStart_data();
    void viewerThatCannotStart();
    void missingOrBrokenHelpFileIsTheProgramsMessage_data();
    void missingOrBrokenHelpFileIsTheProgramsMessage();
    void helpStaysAvailableInEveryMode();
};

// One row per command and mode: the request made, the window's context while it was made.
void TestHelpHandlers::requests_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("kind"); // "context", "contents" or "index"
    QTest::addColumn<int>("context");

    QTest::newRow("CmdHlp idle") << "CmdHlp" << int(ModoInactivo) << "context" << 100;
    QTest::newRow("CmdHlp session") << "CmdHlp" << int(ModoSesion) << "context" << 110;
    QTest::newRow("CmdHlp adding") << "CmdHlp" << int(ModoAnadir) << "context" << 120;
    QTest::newRow("CmdHlp editing, not 130") << "CmdHlp" << int(ModoModificar) << "context" << 119;
    // Modes 3 and -1 have no context of their own, so CmdHlp falls back to 1, the window's
    // context.
    QTest::newRow("CmdHlp unused mode 3") << "CmdHlp" << 3 << "context" << 1;
    QTest::newRow("CmdHlp unknown mode") << "CmdHlp" << -1 << "context" << 1;
    // Unlike CmdHlp, MenVer does not depend on the mode: it asks for 60 both idle and in a
    // session.
    QTest::newRow("MenVer idle") << "MenVer" << int(ModoInactivo) << "context" << 60;
    QTest::newRow("MenVer session") << "MenVer" << int(ModoSesion) << "context" << 60;
    QTest::newRow("F1 window idle") << "F1" << int(ModoInactivo) << "context" << 1;
    QTest::newRow("F1 window session") << "F1" << int(ModoSesion) << "context" << 1;
    // Contents and index requests carry no context number. The 0 in these rows only fills the
    // column and is not compared.
    QTest::newRow("MenCon") << "MenCon" << int(ModoInactivo) << "contents" << 0;
    QTest::newRow("MenCon adding") << "MenCon" << int(ModoAnadir) << "contents" << 0;
    QTest::newRow("MenBus, empty keyword") << "MenBus" << int(ModoInactivo) << "index" << 0;
    QTest::newRow("MenBus editing") << "MenBus" << int(ModoModificar) << "index" << 0;
}

void TestHelpHandlers::requests() {
    QFETCH(QString, command);
    QFETCH(int, modo);
    QFETCH(QString, kind);
    QFETCH(int, context);
    Harness h;
    startWatched(h);
    // The mode is set directly, with no session or topic behind it, so a row tests only how the
    // handler reads Modo. A session begun from the menu is covered by
    // helpDuringARealSessionAndItsRepetition.
    h.main->Modo = modo;

    // Whatever is not named in this chain is the F1 case. The key goes to CmdSalir, a control
    // inside the window, and has to end as a request for the window's context.
    if (command == QLatin1String("CmdHlp"))
        QTest::mouseClick(h.main->CmdHlp, Qt::LeftButton);
    else if (command == QLatin1String("MenVer"))
        h.main->MenVer->trigger();
    else if (command == QLatin1String("MenCon"))
        h.main->MenCon->trigger();
    else if (command == QLatin1String("MenBus"))
        h.main->MenBus->trigger();
    else
        QTest::keyClick(h.main->CmdSalir, Qt::Key_F1);

    // MenCon and MenBus name the collection in small letters, the context help in
    // capitals, as the program's help file: the viewer finds it under either.
    const QString expected = kind == QLatin1String("context")
                                 ? contextRequest(h, context)
                                 : kind + QLatin1Char(' ') + h.folder.path() + "trasvela.qhc";
    // The whole list is compared, so a second request from the same command fails as surely as a
    // wrong one.
    QCOMPARE(h.help.requests, QStringList{expected});
    if (kind == QLatin1String("context"))
        QCOMPARE(h.help.contextsDuring, QList<int>{context}); // set before the request
    // The other half of the check on contextsDuring: for CmdHlp when idle the context is 100
    // during the request and 1 again here. Left at 100, it would make the next F1 open the wrong
    // page.
    QCOMPARE(h.main->helpContext, 1);
    QCOMPARE(h.main->Modo, modo);

    // F1 afterwards asks for context 1 again.
    h.help.requests.clear();
    QTest::keyClick(h.main->CmdSalir, Qt::Key_F1);
    QCOMPARE(h.help.requests, QStringList{contextRequest(h, 1)});
}

// Installed system-wide, the program folder is the user's own and the help is the shared one:
// every request names the collection in the help folder, whatever the program folder.
void TestHelpHandlers::installedProgramReadsTheSharedHelp() {
    Harness h;
    QString programFolder = h.folder.path();
    programFolder.chop(1);
    // The program is loaded here directly and not through h.start(), because the help folder has
    // to be passed as the last argument. The program folder goes in without its final separator,
    // and the check on RutaApp shows that load puts it back.
    QVERIFY(h.program->load(12000, 9000, programFolder, h.guard,
                            QStringLiteral("/usr/share/trasvelo")));
    QCOMPARE(h.arch.RutaApp, h.folder.path());
    // The help folder was also given without a final separator, and the file name must still come
    // out properly joined.
    QCOMPARE(h.main->helpFile, QStringLiteral("/usr/share/trasvelo/TRASVELA.QHC"));

    QTest::keyClick(h.main->CmdSalir, Qt::Key_F1);
    QTest::mouseClick(h.main->CmdHlp, Qt::LeftButton);
    h.main->MenVer->trigger();
    h.main->MenCon->trigger();
    h.main->MenBus->trigger();
    // The requests stand in the order of the five actions above. CmdHlp gives 100 because the
    // window is still idle.
    QCOMPARE(h.help.requests,
             QStringList({QStringLiteral("context /usr/share/trasvelo/TRASVELA.QHC 1"),
                          QStringLiteral("context /usr/share/trasvelo/TRASVELA.QHC 100"),
                          QStringLiteral("context /usr/share/trasvelo/TRASVELA.QHC 60"),
                          QStringLiteral("contents /usr/share/trasvelo/trasvela.qhc"),
                          QStringLiteral("index /usr/share/trasvelo/trasvela.qhc")}));
}

// Entries are named by their object name, which is how the test finds them. Some share a context,
// such as MenUti and MenCal with 245, and MenCopSeg has the window's own 1.
void TestHelpHandlers::f1OnHighlightedMenuEntries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("context");
    const std::pair<const char*, int> table[] = {
        {"MenArc", 81},     {"MenCT", 77},       {"MenEli", 78},     {"MenAp", 79},
        {"MenImp", 80},     {"MenCopSeg", 1},    {"MenCopTot", 403}, {"MenCopPar", 404},
        {"MenS", 75},       {"MenOpciones", 72}, {"MenSes", 82},     {"MenRepFal", 83},
        {"MenEstdis", 73},  {"MenGrf", 73},      {"MenUti", 245},    {"MenCal", 245},
        {"MenModPre", 248}, {"MenHlp", 74},      {"MenCon", 200},    {"MenBus", 210},
        {"MenCue", 243},    {"MenVer", 60},      {"MenSob", 76},
    };
    for (const auto& [name, context] : table)
        QTest::newRow(name) << QString::fromLatin1(name) << context;
}

void TestHelpHandlers::f1OnHighlightedMenuEntries() {
    QFETCH(QString, entry);
    QFETCH(int, context);
    Harness h;
    startWatched(h);
    QAction* action = nullptr;
    for (QAction* a : h.main->menuEntries())
        if (a->objectName() == entry)
            action = a;
    // A row whose name matches no menu entry stops here, before the null pointer is used.
    QVERIFY(action);

    // The entry highlighted where it sits: in the menu bar, or in its open menu.
    QWidget* holder = nullptr;
    if (h.main->menuBar()->actions().contains(action)) {
        h.main->menuBar()->setActiveAction(action);
        holder = h.main->menuBar();
    } else {
        QMenu* menu = nullptr;
        // An action knows the widgets it was added to. The one that is a QMenu is the menu holding
        // the entry, and it has to be open for the entry to be highlighted.
        for (QObject* o : action->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o))
                menu = m;
        QVERIFY(menu);
        menu->popup(h.main->mapToGlobal(QPoint(10, 10)));
        // popup() returns at once, without waiting for the menu to appear, so the test waits for
        // it before highlighting the entry and sending the key.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(action);
        holder = menu;
    }
    // The key goes to the menu or menu bar that holds the highlight, since an open menu is what
    // receives the keyboard.
    QTest::keyClick(holder, Qt::Key_F1);
    // The menus are hidden before the comparisons, because a failed comparison leaves the function
    // at once and would leave a menu open for the next row.
    for (QMenu* m : h.main->findChildren<QMenu*>())
        m->hide();

    QCOMPARE(h.help.requests, QStringList{contextRequest(h, context)});
    QCOMPARE(h.main->helpContext, 1);
}

void TestHelpHandlers::f1InADialogAsksForTheWindowsContext() {
    Harness h;
    startWatched(h);
    h.folder.writeNumberedTopic(QStringLiteral("Uno.pre"), 1);
    // Both keys are set out before the menu entry is triggered. F1 makes the request and Escape
    // then closes the dialog, so that trigger() can return.
    h.prompter.expectDialog(
        QStringLiteral("FrmCuadroLista"),
        user::sequence({user::pressKey(Qt::Key_F1), user::pressKey(Qt::Key_Escape)}));
    h.main->MenSes->trigger();
    // The context is 1, the window's, and not the 82 that belongs to the MenSes entry which opened
    // the dialog.
    QCOMPARE(h.help.requests, QStringList{contextRequest(h, 1)});
}

void TestHelpHandlers::helpDuringARealSessionAndItsRepetition() {
    Harness h;
    startWatched(h);
    h.folder.writeNumberedTopic(QStringLiteral("Dos.pre"), 2);
    h.random.fallback = 0.0; // the correct answer on top
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry("Dos.pre"));
    h.main->MenSes->trigger();
    QCOMPARE(h.main->Modo, int(ModoSesion));
    // The answer to the feedback dialog is set out before the click below, which brings the dialog
    // up.
    expectFeedbackAndClose(h);
    QTest::mouseClick(h.main->TxbRe[1]->viewport(), Qt::LeftButton); // a wrong answer
    // The question and its first answer are noted after the feedback is closed. Comparing them
    // again after the help request shows that asking for help does not move the session on.
    const QStringList shown = {h.main->TxbPe->text(), h.main->TxbRe[0]->text()};

    QTest::mouseClick(h.main->CmdHlp, Qt::LeftButton);
    QCOMPARE(h.help.requests.last(), contextRequest(h, 110));
    QCOMPARE(h.main->Modo, int(ModoSesion));
    QCOMPARE((QStringList{h.main->TxbPe->text(), h.main->TxbRe[0]->text()}), shown);

    // Leave, then repeat the failed question: the repetition runs in the session mode too.
    QTest::mouseClick(h.main->CmdSalir, Qt::LeftButton);
    h.main->MenRepFal->trigger();
    QCOMPARE(h.main->Modo, int(ModoSesion));
    // Modo is the same in a first run and in a repetition, so this flag is what proves that the
    // failed question is being repeated.
    QVERIFY(h.main->Ses.RepFal);
    QTest::mouseClick(h.main->CmdHlp, Qt::LeftButton);
    QCOMPARE(h.help.requests.last(), contextRequest(h, 110));
    QCOMPARE(h.main->helpContext, 1);
}

void TestHelpHandlers::viewerThatCannotStart_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("MenCon") << "MenCon";
    QTest::newRow("MenBus") << "MenBus";
    QTest::newRow("MenVer") << "MenVer";
    QTest::newRow("CmdHlp") << "CmdHlp";
}

void TestHelpHandlers::viewerThatCannotStart() {
    QFETCH(QString, command);
    Harness h;
    QVERIFY(h.start());
    // The recording viewer now reports that it could not start, which is the case the program must
    // turn into a message of its own.
    h.help.started = false;
    h.prompter.expectMessage(QString::fromUtf8(kHelpViewerMissing), MsgButtons::Ok,
                             MsgIcon::Critical);
    // CmdHlp is a button and needs a click. The others are menu actions, found by object name and
    // triggered.
    if (command == QLatin1String("CmdHlp"))
        QTest::mouseClick(h.main->CmdHlp, Qt::LeftButton);
    else
        h.main->findChild<QAction*>(command)->trigger();
    QVERIFY(h.prompter.allShown());
    // The context has to return to 1 on the failing path too, or a later F1 would ask for the page
    // of the command that failed.
    QCOMPARE(h.main->helpContext, 1);
    QCOMPARE(h.main->Modo, int(ModoInactivo));
}

// The message names whichever file the viewer reports, the .qch in the first row and the .qhc in
// the second. Only the last row has a reason, which ends its text after a colon.
void TestHelpHandlers::missingOrBrokenHelpFileIsTheProgramsMessage_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << int(HelpFault::Missing) << "/home/ana/trasvelo/trasvela.qch"
                             << ""
                             << "No se puede abrir la ayuda: no se encuentra el archivo "
                                "/home/ana/trasvelo/trasvela.qch.";
    QTest::newRow("broken") << int(HelpFault::Broken) << "/home/ana/trasvelo/trasvela.qhc"
                            << ""
                            << "No se puede abrir la ayuda: el archivo "
                               "/home/ana/trasvelo/trasvela.qhc está dañado.";
    // The viewer's own copy, in the user's folder, that cannot be made: no damage.
    QTest::newRow("no copy of the user's")
        << int(HelpFault::NoUserCopy) << "/home/ana/.local/share/trasvelo-ayuda"
        << "permiso denegado"
        << "No se puede abrir la ayuda: no se puede hacer la copia de la ayuda que el visor "
           "guarda para usted en /home/ana/.local/share/trasvelo-ayuda: permiso denegado.";
}

void TestHelpHandlers::missingOrBrokenHelpFileIsTheProgramsMessage() {
    // The viewer tells of the file whenever it finds it out, in whatever mode the window is.
    QFETCH(int, fault);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QFETCH(QString, text);
    Harness h;
    QVERIFY(h.start());
    h.main->Modo = ModoAnadir;
    // The program must have given the viewer a handler while loading. It is checked before the
    // test calls it in the viewer's place.
    QVERIFY(h.help.faultHandler());
    h.prompter.expectMessage(text, MsgButtons::Ok, MsgIcon::Critical);
    // No help command comes first: the fault arrives by itself, as it may from a viewer already
    // running. The mode and the context must therefore stay as they were.
    h.help.faultHandler()(HelpFault(fault), file, reason);
    QVERIFY(h.prompter.allShown());
    QCOMPARE(h.main->Modo, int(ModoAnadir));
    QCOMPARE(h.main->helpContext, 1);

    // Once the program, its window with it, is gone, nobody is left to be told.
    h.program.reset();
    // The viewer outlives the program here. A handler left in place would lead a late fault to a
    // window that no longer exists, so the program has to withdraw it on its way out.
    QVERIFY(!h.help.faultHandler());
}

void TestHelpHandlers::helpStaysAvailableInEveryMode() {
    Harness h;
    QVERIFY(h.start());
    // Every activity disables the same menus; help is not among them.
    h.main->HabMenus(false);
    QVERIFY(h.main->MenHlp->isEnabled());
    QVERIFY(h.main->CmdHlp->isEnabled());
    // isHidden() tells whether the button itself was hidden, so the check does not depend on the
    // main window being on screen.
    QVERIFY(!h.main->CmdHlp->isHidden());
}

QTEST_MAIN(TestHelpHandlers)
#include "test_help_handlers.moc"
