// The three views of the main window, reached the way a user reaches them, as one table of
// control x view -> state.
#include "harness.h"

#include "resources/catalogue.h"
#include "resources/pictures.h"
#include "window/text_box.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// Joins the four states in a fixed order: visibility, enabling, lock, content. The strings in the
// table of viewTable_data() must keep that order, as they are compared whole.
QString boxState(TextBox* b) {
    QStringList s;
    s << (b->isVisible() ? "visible" : "hidden") << (b->isEnabled() ? "enabled" : "disabled")
      << (b->locked() ? "locked" : "unlocked") << (b->text().isEmpty() ? "empty" : "filled");
    return s.join(' ');
}

QString widgetState(QWidget* w) {
    return QStringLiteral("%1 %2").arg(w->isVisible() ? "visible" : "hidden",
                                       w->isEnabled() ? "enabled" : "disabled");
}

// Turns the current state of one named control into the text used in the table. Where a value is
// not one of the expected ones, the result shows what was found, so that a failed comparison
// explains itself.
QString stateOf(FrmPr& w, const QString& control) {
    if (control == "background")
        return w.background() == colours::White          ? "white"
               : w.background() == colours::ColorTrabajo ? "ColorTrabajo"
                                                         : w.background().name();
    if (control == "activity menus") {
        QStringList s;
        for (QAction* a : {w.MenArc, w.MenOpciones, w.MenEstdis, w.MenModPre})
            s << (a->isEnabled() ? "enabled" : "disabled");
        // Four equal states shrink to one word, so "disabled" means that all four are disabled. A
        // mixture gives "enabled/disabled" or the reverse, which matches no row.
        s.removeDuplicates();
        return s.join('/');
    }
    if (control == "other menus") {
        // The first disabled entry outside the four activity menus is returned by name, so
        // "enabled" is reached only when none of the others is disabled.
        for (QAction* a : w.menuEntries()) {
            const bool activity =
                a == w.MenArc || a == w.MenOpciones || a == w.MenEstdis || a == w.MenModPre;
            if (!activity && !a->isEnabled())
                return a->objectName() + " disabled";
        }
        return "enabled";
    }
    if (control == "TxbPe")
        return boxState(w.TxbPe);
    // The last character of the name is the index: "TxbRe2" reads element 2. A control name with
    // this prefix must therefore end in a valid digit.
    if (control.startsWith("TxbRe"))
        return boxState(w.TxbRe[control.back().digitValue()]);
    if (control == "CuaInt")
        return w.CuaInt->isVisible() ? "visible" : "hidden";
    // The label's text is reported as the number of the catalogue message it equals, which keeps
    // the wording out of the table. Any other text gives "?".
    if (control == "LN")
        return widgetState(w.LN) + " " +
               (w.LN->text() == msg(13)   ? "13"
                : w.LN->text() == msg(10) ? "10"
                                          : "?");
    if (control == "CmdGuaPre")
        return widgetState(w.CmdGuaPre);
    if (control == "CmdSeguir")
        return w.CmdSeguir->isVisible() ? "visible" : "hidden";
    if (control == "CmdSalir, CmdHlp")
        return widgetState(w.CmdSalir) + "; " + widgetState(w.CmdHlp);
    // For a window, focusWidget() is the child that has or would get the focus on activation, so
    // the answer does not depend on the window being active.
    if (control == "focus")
        return w.focusWidget() ? w.focusWidget()->objectName() : "none";
    if (control == "Modo")
        return QString::number(w.Modo);
    // A misspelt control name ends here and fails the comparison, instead of passing unnoticed.
    return "unknown control";
}

// Brings a started window into a view through the menus, as a user does.
void reach(Harness& h, const QString& view) {
    // The started window is already in this view. A name without a branch below would also leave
    // it there, so a view added to the table needs its own branch.
    if (view == "VistaReposo")
        return;
    if (view == "VistaEstudio") {
        // The answer to the dialog is registered before the menu entry is triggered, because
        // trigger() emits its signal at once and the dialog may open before it returns.
        h.prompter.expectDialog("FrmCuadroLista", user::chooseEntry("Historia.pre"));
        h.main->MenSes->trigger();
    } else if (view == "VistaEntrada adding by menu") {
        h.prompter.expectDialog("FrmCuadroLista", user::chooseEntry("Historia.pre"));
        h.main->MenAp->trigger();
    } else if (view == "VistaEntrada adding") {
        // Creating a topic takes two steps in one dialog: the name goes into CuaT, then CmdAcep is
        // clicked.
        h.prompter.expectDialog("FrmImpBox", user::sequence({user::typeText("CuaT", "Nuevo"),
                                                             user::clickButton("CmdAcep")}));
        h.main->MenCT->trigger();
    } else if (view == "VistaEntrada editing") {
        h.prompter.expectDialog("FrmCuadroLista", user::chooseEntry("Historia.pre"));
        h.main->MenModPre->trigger();
    }
}

} // namespace

class TestViews : public QObject {
    Q_OBJECT
  private slots:
    void viewTable_data();
    void viewTable();
};

void TestViews::viewTable_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("state");
    // The order of this list fixes the column order of the table below. A new view needs an entry
    // here and one more state in each row.
    const QStringList views = {"VistaReposo", "VistaEstudio", "VistaEntrada adding",
                               "VistaEntrada editing", "VistaEntrada adding by menu"};
    // control, then its state in each of the five views above (adding by the menu looks
    // like adding after creation).
    const QList<QStringList> table = {
        {"background", "white", "ColorTrabajo", "ColorTrabajo", "ColorTrabajo", "ColorTrabajo"},
        {"activity menus", "enabled", "disabled", "disabled", "disabled", "disabled"},
        {"other menus", "enabled", "enabled", "enabled", "enabled", "enabled"},
        {"TxbPe", "hidden disabled locked empty", "visible enabled locked filled",
         "visible enabled unlocked empty", "visible enabled unlocked filled",
         "visible enabled unlocked empty"},
        {"TxbRe0", "hidden disabled locked empty", "visible enabled locked filled",
         "visible enabled unlocked empty", "visible enabled unlocked filled",
         "visible enabled unlocked empty"},
        {"TxbRe1", "hidden disabled locked empty", "visible enabled locked filled",
         "visible enabled unlocked empty", "visible enabled unlocked filled",
         "visible enabled unlocked empty"},
        {"TxbRe2", "hidden disabled locked empty", "visible enabled locked filled",
         "visible enabled unlocked empty", "visible enabled unlocked filled",
         "visible enabled unlocked empty"},
        {"CuaInt", "visible", "hidden", "hidden", "hidden", "hidden"},
        {"LN", "hidden disabled 13", "visible enabled 13", "visible enabled 10",
         "visible enabled 10", "visible enabled 10"},
        {"CmdGuaPre", "hidden disabled", "hidden disabled", "visible enabled", "hidden disabled",
         "visible enabled"},
        {"CmdSeguir", "hidden", "hidden", "hidden", "visible", "hidden"},
        {"CmdSalir, CmdHlp", "visible enabled; visible enabled", "visible enabled; visible enabled",
         "visible enabled; visible enabled", "visible enabled; visible enabled",
         "visible enabled; visible enabled"},
        {"Modo", "0", "1", "2", "4", "2"},
    };
    // Column 0 holds the control, so view v has its state in column v + 1. For "Modo" and v = 3,
    // "VistaEntrada editing", that is row[4], "4". The 13 rows and 5 views give 65 cases, each
    // named "control / view" in the test output.
    for (const QStringList& row : table) {
        for (int v = 0; v < views.size(); ++v)
            QTest::addRow("%s / %s", qPrintable(row[0]), qPrintable(views[v]))
                << views[v] << row[0] << row[v + 1];
    }
    // Focus is checked in two views only, so these cases stand outside the table, which needs a
    // state for each view.
    QTest::newRow("focus / VistaEntrada adding") << "VistaEntrada adding"
                                                 << "focus"
                                                 << "TxbPe";
    QTest::newRow("focus / VistaEntrada editing") << "VistaEntrada editing"
                                                  << "focus"
                                                  << "TxbPe";
}

// Each case builds its own Harness and reaches the view afresh, so no case depends on what an
// earlier one left behind.
void TestViews::viewTable() {
    QFETCH(QString, view);
    QFETCH(QString, control);
    QFETCH(QString, state);
    Harness h;
    // The topic has to exist before reach() chooses Historia.pre from a list.
    h.folder.writeNumberedTopic("Historia.pre", 3);
    QVERIFY(h.start());
    h.main->activateWindow();
    reach(h, view);
    // The dialogs are checked before the state. If a scripted dialog went wrong, the view was
    // probably not reached, and this message tells more than a wrong state would.
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(stateOf(*h.main, control), state);
}

QTEST_MAIN(TestViews)
#include "test_views.moc"
