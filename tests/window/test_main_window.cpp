// The main window: start-up, menus, icon, HabMenus, the CmdSalir action, keys and layout.
#include "harness.h"

#include "resources/catalogue.h"
#include "resources/pictures.h"
#include "window/frm_cuadro_lista.h"
#include "window/text_box.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
  public:
    // The filter goes on when the counter is built, and Qt drops it when the counter is destroyed.
    // A test therefore creates its counter only when the events of interest are about to come.
    EventCounter(QObject* target, QList<QEvent::Type> types) : types_(std::move(types)) {
        target->installEventFilter(this);
    }
    int count = 0;

  protected:
    // An event filter runs before the widget's own handler, so an event is counted even if the
    // widget then ignores it.
    bool eventFilter(QObject*, QEvent* e) override {
        if (types_.contains(e->type()))
            ++count;
        // Returning false lets the event go on to the widget. Returning true would swallow it and
        // change the behaviour being measured.
        return false;
    }

  private:
    QList<QEvent::Type> types_;
};

// Everything HabMenus may touch, and more, as one comparable string.
QString snapshot(FrmPr& w) {
    // A plus or minus stands for enabled, v or h for visible or hidden, and L or U for a locked or
    // unlocked box. An enabled, visible entry MenSes gives "MenSes+v", and a failed comparison
    // prints both strings.
    QStringList s;
    for (QAction* a : w.menuEntries())
        s << a->objectName() + (a->isEnabled() ? "+" : "-") + (a->isVisible() ? "v" : "h");
    for (TextBox* b : w.boxes())
        s << b->objectName() + (b->isEnabled() ? "+" : "-") + (b->isVisible() ? "v" : "h") +
                 (b->locked() ? "L" : "U") + b->text();
    s << QStringLiteral("LN") + (w.LN->isEnabled() ? "+" : "-") + (w.LN->isVisible() ? "v" : "h") +
             w.LN->text();
    s << QStringLiteral("CuaInt") + (w.CuaInt->isVisible() ? "v" : "h");
    s << QStringLiteral("CmdGuaPre") + (w.CmdGuaPre->isEnabled() ? "+" : "-") +
             (w.CmdGuaPre->isVisible() ? "v" : "h");
    s << QStringLiteral("CmdSeguir") + (w.CmdSeguir->isVisible() ? "v" : "h");
    s << w.background().name() << QString::number(w.Modo);
    return s.join(' ');
}

// The idle view, as every way back to it must leave the window.
void verifyIdle(FrmPr& w) {
    // A failed check in this helper returns only from the helper. The calling test is still marked
    // as failed, but its later lines go on running.
    QCOMPARE(w.Modo, int(ModoInactivo));
    QCOMPARE(w.background(), colours::White);
    for (TextBox* b : w.boxes()) {
        QVERIFY2(!b->isVisible() && !b->isEnabled() && b->locked(), qPrintable(b->objectName()));
        QCOMPARE(b->text(), QString());
    }
    QVERIFY(w.CuaInt->isVisible());
    QVERIFY(!w.LN->isVisible());
    QVERIFY(!w.LN->isEnabled());
    QCOMPARE(w.LN->text(), msg(13));
    QVERIFY(!w.CmdGuaPre->isVisible());
    QVERIFY(!w.CmdGuaPre->isEnabled());
    QVERIFY(!w.CmdSeguir->isVisible());
    QVERIFY(w.CmdSalir->isVisible() && w.CmdSalir->isEnabled());
    QVERIFY(w.CmdHlp->isVisible() && w.CmdHlp->isEnabled());
    // MenModPre is checked by itself because it is switched apart from the menu that contains it.
    for (QAction* a : {w.MenArc, w.MenOpciones, w.MenEstdis, w.MenModPre, w.MenUti, w.MenHlp})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
}

// Puts the window in an activity's view the way the commands that start one do.
void enterActivity(FrmPr& w, int modo) {
    w.setBackground(colours::ColorTrabajo);
    if (modo == ModoSesion) {
        // The second argument makes HabMenus show the boxes and LN as well, and it leaves the
        // boxes locked, as a session needs them at first.
        w.HabMenus(false, true);
        // This has to follow HabMenus, which shows CuaInt along with the boxes.
        w.CuaInt->hide();
    } else {
        w.HabMenus(false);
        w.LN->setText(msg(10));
        for (TextBox* b : w.boxes()) {
            b->setEnabled(true);
            b->show();
            // Adding and editing need boxes that can be typed in, so they are unlocked one by one
            // here.
            b->setLocked(false);
        }
        w.CuaInt->hide();
        w.LN->setEnabled(true);
        w.LN->show();
        (modo == ModoAnadir ? w.CmdGuaPre : w.CmdSeguir)->setEnabled(true);
        (modo == ModoAnadir ? w.CmdGuaPre : w.CmdSeguir)->show();
    }
    // The text gives the way back something to clear. With empty boxes verifyIdle could not tell
    // whether the clearing took place.
    for (TextBox* b : w.boxes())
        b->setText(QStringLiteral("texto sin guardar de ") + b->objectName());
    // CmdSalir behaves according to this value, so the view alone would not be enough to set up an
    // activity.
    w.Modo = modo;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void startupSizesAndPlacesTheWindow();
    void startupFixesFolderHelpAndCaptions();
    void secondInstanceIsRefusedBeforeAnythingElse();
    void menuTreeIsExact();
    void everyWindowCarriesTheIcon();
    void idleViewAfterStartup();
    void habMenusWithoutSecondArgumentTouchesOnlyTheMenus();
    void habMenusSecondArgumentValueDoesNotMatter();
    void cmdSalirInEveryMode_data();
    void cmdSalirInEveryMode();
    void escapeClicksCmdSalirFromATextBox();
    void closeBoxAndExitMenuEndTheProgram();
    void functionKeysReachTheFocusedControl();
    void layoutSettlesWithoutRepaintLoop();
    void controlsFollowTheLayoutInPixels();
};

// At 15 twips to the pixel the place 120, 135 becomes 8, 9 and the size 11760 x 8280 becomes 784 x
// 552.
void TestMainWindow::startupSizesAndPlacesTheWindow() {
    Harness h;
    QVERIFY(h.start(false));
    // Not shown yet, so the outer size is the window's own: 11760 x 8280 at 120, 135.
    QCOMPARE(h.main->frameGeometry(), QRect(8, 9, 784, 552));
    QCOMPARE(h.main->outerWidthTwips(), 11760.0);
    QCOMPARE(h.main->outerHeightTwips(), 8280.0);
    QCOMPARE(h.main->windowTitle(), QStringLiteral("TRASVELO"));
}

void TestMainWindow::startupFixesFolderHelpAndCaptions() {
    Harness h;
    QVERIFY(h.start(false));
    QCOMPARE(h.arch.RutaApp, h.folder.path());
    // The closing separator matters because file names are joined to the folder without one, as
    // with the help file below.
    QVERIFY(h.arch.RutaApp.endsWith('/'));
    QCOMPARE(h.main->helpFile, h.folder.path() + "TRASVELA.QHC");
    QCOMPARE(h.main->helpContext, 1);
    QCOMPARE(h.main->Modo, int(ModoInactivo));
    QCOMPARE(h.arch.NuFal, 0);
    QCOMPARE(h.main->LN->text(), msg(13));
    // The two spaces at the end belong to the caption and must not be trimmed.
    QCOMPARE(h.main->CmdGuaPre->text(), QStringLiteral("Guardar pregunta  "));
    QCOMPARE(h.main->CmdSalir->text(), QStringLiteral("Salir"));
    QCOMPARE(h.main->CmdHlp->text(), QStringLiteral("Ayuda"));
    QCOMPARE(h.main->CmdSeguir->text(), QStringLiteral("Seguir"));
    // The check for another running copy is made once in a start-up.
    QCOMPARE(h.guard.asked, 1);
    QCOMPARE(h.prompter.verify(), QString());
}

void TestMainWindow::secondInstanceIsRefusedBeforeAnythingElse() {
    Harness h;
    // The guard is told to report another copy, so no second process is needed.
    h.guard.another = true;
    h.prompter.expectMessage(
        QStringLiteral("Error: Ya hay una instancia de la aplicación ejecutándose."),
        MsgButtons::Ok, MsgIcon::Critical);
    QVERIFY(!h.start());
    QCOMPARE(h.ender.ends, 1);
    QVERIFY(!h.main->isVisible());
    QCOMPARE(h.arch.RutaApp, QString()); // nothing after the refusal ran
    // Captions are given during start-up, so an empty one shows that it stopped before that step.
    QCOMPARE(h.main->CmdSalir->text(), QString());
    QCOMPARE(h.prompter.verify(), QString());
}

void TestMainWindow::menuTreeIsExact() {
    Harness h;
    QVERIFY(h.start(false));
    QStringList bar;
    // The bar is read separately because the flat list below does not show which entries are
    // top-level menus.
    for (QAction* a : h.main->menuBar()->actions())
        bar << a->text();
    QCOMPARE(bar, (QStringList{"&Temarios", "&Estudio", "Esta&dística", "&Utilidades", "&Ayuda"}));

    // name, caption ("-" for a separator), help context (0 for none), in menu order.
    const QStringList expected = {
        "MenArc &Temarios 81",
        "MenCT &Nuevo... 77",
        "MenEli &Eliminar... 78",
        "p - 0",
        "MenAp &Añadir preguntas... 79",
        "gh - 0",
        "MenImp I&mprimir... 80",
        "hg - 0",
        "MenCopSeg &Copia de seguridad 0",
        "MenCopTot C&ompleta 403",
        "MenCopPar &Parcial 404",
        "qd - 0",
        "MenS &Salir 75",
        "MenOpciones &Estudio 72",
        "MenSes &Sesión de preguntas... 82",
        "gggg - 0",
        "MenRepFal &Repetir preguntas falladas 83",
        "MenEstdis Esta&dística 73",
        "MenGrf &Gráfico 73",
        "MenUti &Utilidades 245",
        "MenCal &Calculadora 245",
        "gyt - 0",
        "MenModPre &Modificar texto preguntas 248",
        "MenHlp &Ayuda 74",
        "MenCon &Contenido 200",
        "MenBus &Buscar ayuda sobre... 210",
        "rm - 0",
        "MenCue C&uestionario 243",
        "MenVer &Versión 60",
        "ef - 0",
        "MenSob A&cerca de... 76",
    };
    QStringList actual;
    // Entries come flat in menu order, so one comparison covers names, captions, separators and
    // help numbers. The line for MenCT reads "MenCT &Nuevo... 77", and an entry without a help
    // number gives 0.
    for (QAction* a : h.main->menuEntries()) {
        actual << QStringLiteral("%1 %2 %3")
                      .arg(a->objectName(), a->isSeparator() ? "-" : a->text())
                      .arg(a->property("helpContext").toInt());
        // The letters marked with & are the only keyboard access; no entry has a shortcut of its
        // own.
        QVERIFY(a->shortcut().isEmpty());
        // After start-up even MenRepFal can be chosen, although no question has been failed yet.
        QVERIFY(a->isEnabled() && a->isVisible());
    }
    QCOMPARE(actual, expected);
}

void TestMainWindow::everyWindowCarriesTheIcon() {
    const QImage icon = pictures::programIcon();
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(icon.colorCount() <= 16);
    // Single pixels are sampled in each part of the drawing, so moving the picture within its 32 x
    // 32 square would fail here.
    QCOMPARE(icon.pixelColor(0, 0), colours::DarkGreen); // ground
    QCOMPARE(icon.pixelColor(16, 7), colours::White);    // face
    QCOMPARE(icon.pixelColor(10, 14), colours::Black);   // dark lens
    QCOMPARE(icon.pixelColor(7, 12), QColor(0, 0, 255)); // blue frame

    Harness h;
    QVERIFY(h.start(false));
    QVERIFY(!h.main->windowIcon().isNull());
    FrmCuadroLista chooser(h.main->dialogContext(), h.arch);
    // Both sides are converted to one pixel format first, because images in different formats may
    // compare unequal though they look the same.
    QCOMPARE(chooser.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32),
             h.main->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32));
}

void TestMainWindow::idleViewAfterStartup() {
    Harness h;
    QVERIFY(h.start());
    verifyIdle(*h.main);
    QCOMPARE(h.main->CuaInt->text(), QStringLiteral("?"));
    QCOMPARE(h.main->CuaInt->font().pointSize(), 72);
    QCOMPARE(h.main->CuaInt->palette().color(QPalette::WindowText), colours::Red);
    // The last answer box stands for the rest here: its typing area must be white like the window.
    QCOMPARE(h.main->TxbRe[2]->palette().color(QPalette::Base), colours::White);
}

void TestMainWindow::habMenusWithoutSecondArgumentTouchesOnlyTheMenus() {
    Harness h;
    QVERIFY(h.start());
    // The whole state is kept, so that switching the menus off and on can be shown to leave no
    // other trace.
    const QString before = snapshot(*h.main);
    h.main->HabMenus(false);
    for (QAction* a : {h.main->MenArc, h.main->MenOpciones, h.main->MenEstdis, h.main->MenModPre})
        QVERIFY(!a->isEnabled());
    // The utilities menu stays usable although MenModPre inside it is switched off. The calculator
    // and the help can thus be reached during an activity.
    QVERIFY(h.main->MenUti->isEnabled());
    QVERIFY(h.main->MenCal->isEnabled());
    QVERIFY(h.main->MenHlp->isEnabled());
    h.main->HabMenus(true);
    QCOMPARE(snapshot(*h.main), before);
}

void TestMainWindow::habMenusSecondArgumentValueDoesNotMatter() {
    Harness a, b;
    QVERIFY(a.start());
    QVERIFY(b.start());
    // What counts is that a second argument is given, not its value. A call with false therefore
    // shows the boxes just as one with true does.
    a.main->HabMenus(false, true);
    b.main->HabMenus(false, false);
    QCOMPARE(snapshot(*a.main), snapshot(*b.main));
    QVERIFY(a.main->LN->isVisible() && a.main->LN->isEnabled());
    // The boxes are shown enabled but locked, so a caller that wants typing must unlock them
    // itself.
    for (TextBox* x : a.main->boxes())
        QVERIFY(x->isVisible() && x->isEnabled() && x->locked());
    QVERIFY(a.main->CuaInt->isVisible()); // CuaInt follows the boxes until the caller hides it
    // The way back must agree as well, again with opposite values in the two windows.
    a.main->HabMenus(true, true);
    b.main->HabMenus(true, false);
    QCOMPARE(snapshot(*a.main), snapshot(*b.main));
}

void TestMainWindow::cmdSalirInEveryMode_data() {
    QTest::addColumn<int>("modo");
    QTest::newRow("idle ends the program") << int(ModoInactivo);
    QTest::newRow("session") << int(ModoSesion);
    QTest::newRow("adding") << int(ModoAnadir);
    QTest::newRow("editing") << int(ModoModificar);
}

void TestMainWindow::cmdSalirInEveryMode() {
    QFETCH(int, modo);
    Harness h;
    QVERIFY(h.start());
    // These values imitate a finished session with one failed question, so that leaving an
    // activity can be shown to keep them.
    h.arch.NomTem = "Historia.pre";
    h.arch.TemSes = "Historia.pre";
    h.arch.NuSac = 5;
    h.arch.NuFal = 1;
    h.main->Ses.Falladas[1] = 3;
    if (modo != ModoInactivo)
        enterActivity(*h.main, modo);
    QTest::mouseClick(h.main->CmdSalir, Qt::LeftButton);
    if (modo == ModoInactivo) {
        QCOMPARE(h.ender.ends, 1);
        // In the idle view the button ends the program and closes the window, so the checks below
        // do not apply to that row.
        QVERIFY(!h.main->isVisible());
        return;
    }
    QCOMPARE(h.ender.ends, 0);
    // All three activities must come back to exactly the same idle view, whatever boxes and
    // buttons they had shown.
    verifyIdle(*h.main);
    // The last session stays for the chart and the repetition; the topic stays chosen.
    QCOMPARE(h.arch.NomTem, QStringLiteral("Historia.pre"));
    QCOMPARE(h.arch.TemSes, QStringLiteral("Historia.pre"));
    QCOMPARE(h.arch.NuSac, 5);
    QCOMPARE(h.arch.NuFal, 1);
    QCOMPARE(h.main->Ses.Falladas[1], 3);
    QCOMPARE(h.prompter.verify(), QString());
}

void TestMainWindow::escapeClicksCmdSalirFromATextBox() {
    Harness h;
    QVERIFY(h.start());
    enterActivity(*h.main, ModoAnadir);
    // A box takes keyboard focus only in an active window, so this comes before setFocus.
    h.main->activateWindow();
    h.main->TxbRe[1]->setFocus();
    // The key goes to the box and not to the button, so the result shows that Escape works while
    // the user is typing.
    QTest::keyClick(h.main->TxbRe[1], Qt::Key_Escape);
    verifyIdle(*h.main);
    QCOMPARE(h.ender.ends, 0);
}

void TestMainWindow::closeBoxAndExitMenuEndTheProgram() {
    {
        // Each way out gets its own harness in its own block, since the first one has already
        // ended its program.
        Harness h;
        QVERIFY(h.start());
        h.main->close();
        // Closing must be counted once. A close that ran the ending code twice would give 2.
        QCOMPARE(h.ender.ends, 1);
    }
    {
        Harness h;
        QVERIFY(h.start());
        h.main->MenS->trigger();
        QCOMPARE(h.ender.ends, 1);
        QVERIFY(!h.main->isVisible());
    }
}

void TestMainWindow::functionKeysReachTheFocusedControl() {
    // The window looks at every key first but consumes none.
    Harness h;
    QVERIFY(h.start());
    h.main->activateWindow();
    h.main->CmdHlp->setFocus();
    // Only presses are counted. keyClick also sends a release, which would double the number.
    EventCounter keys(h.main->CmdHlp, {QEvent::KeyPress});
    for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_A})
        QTest::keyClick(h.main->CmdHlp, Qt::Key(k));
    // Four keys give four presses at the button, so the window has passed on the function keys as
    // well as the plain letter.
    QCOMPARE(keys.count, 4);
    QCOMPARE(h.prompter.verify(), QString()); // idle: the keys answer nothing
}

void TestMainWindow::layoutSettlesWithoutRepaintLoop() {
    Harness h;
    QVERIFY(h.start());
    // Showing the window causes paints of its own. They are given time to finish, or they would be
    // counted below.
    QTest::qWait(50);
    EventCounter paints(h.main->surface(), {QEvent::Paint});
    EventCounter moves(h.main->TxbRe[0], {QEvent::Move, QEvent::Resize});
    h.main->surface()->update();
    // A layout that asked for a new paint each time it was painted would go well past one in this
    // time.
    QTest::qWait(150);
    QCOMPARE(paints.count, 1); // the one asked for, and no more
    h.main->Dimensiones();
    // Qt sends no move or resize event when a widget is given the geometry it already has. This is
    // what lets the layout run again without starting another round.
    QCOMPARE(moves.count, 0); // the same place again changes nothing
}

void TestMainWindow::controlsFollowTheLayoutInPixels() {
    Harness h;
    QVERIFY(h.start(false));
    h.main->Dimensiones(); // the second run, as showing the window gives
    const MainLayout& l = h.main->layoutTwips();
    // The stored layout stays in twips and is rounded only on its way to the widget, so rounding
    // errors do not build up from one run to the next.
    QCOMPARE(h.main->TxbRe[1]->geometry(), l.TxbRe[1].toPixels(h.main->scale()));
    // The place comes from 8287.5 / 15 = 552.5, rounded up to 553, and 6828.95 / 15 = 455.26,
    // rounded to 455. The size is 1815 / 15 = 121 by 495 / 15 = 33.
    QCOMPARE(h.main->CmdHlp->geometry(), QRect(553, 455, 121, 33));
    // The line's width does not come from the window's, which is 784 pixels: it reaches beyond the
    // right edge.
    QCOMPARE(h.main->Line4->width(), 800);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
