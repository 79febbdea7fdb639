// What a screen reader and a keyboard user meet: every control read through Qt's
// accessibility interfaces (name, role, text, description) in each view of the main window
// and in the dialogs; the feedback read as an alert; decorations left out; the chooser's
// cursor; the menu commands by their access keys; Tab through every window; the focus drawn.
#include "harness.h"

#include "authoring/frm_imp_box.h"
#include "resources/catalogue.h"
#include "session/frm_grf.h"
#include "session/frm_mb.h"
#include "window/accessibility.h"
#include "window/frm_cuadro_lista.h"
#include "window/frm_stp.h"
#include "window/text_box.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaEnum>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

const Question kQuestion = {QStringLiteral("¿Cuál es la capital de Francia?"),
                            QStringLiteral("París"), QStringLiteral("Roma"),
                            QStringLiteral("Berlín")};

// The main window of the examples, at 15 twips a pixel.
DialogContext exampleContext() {
    return DialogContext{TwipScale(15, 15), 11760, 8280, nullptr};
}

QString roleName(QAccessible::Role role) {
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// The text a reader gets from a control's text interface, without the spaces that pad a
// stored field; "-" for a control that has none.
QString textOf(QAccessibleInterface* iface) {
    QAccessibleTextInterface* t = iface->textInterface();
    if (!t)
        return QStringLiteral("-");
    QString s = t->text(0, t->characterCount());
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QObject* objectOf(QAccessibleInterface* iface) {
    return iface ? iface->object() : nullptr;
}

// Walks the accessible tree from a window down, as a screen reader does, and returns the
// interface of the object with this name, or nullptr when the walk never meets it.
QAccessibleInterface* reach(QAccessibleInterface* root, const QString& objectName, int depth = 0) {
    if (!root || depth > 12)
        return nullptr;
    if (QObject* o = objectOf(root); o && o->objectName() == objectName)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* found = reach(root->child(i), objectName, depth + 1))
            return found;
    }
    return nullptr;
}

// Everything one row of the table needs alive: the harness for the main window, or a
// dialog with the shared state it reads.
struct Scene {
    Harness h;
    std::unique_ptr<ProgramDialog> dialog;
    QWidget* window() { return dialog ? static_cast<QWidget*>(dialog.get()) : h.main; }
};

void reachView(Scene& s, const QString& view) {
    Harness& h = s.h;
    if (view.startsWith("VistaEstudio")) {
        h.random.queuePosition(2);
        h.prompter.expectDialog("FrmCuadroLista", user::chooseEntry("Francia.pre"));
        h.main->MenSes->trigger();
    } else if (view == "VistaEntrada adding") {
        h.prompter.expectDialog("FrmImpBox", user::sequence({user::typeText("CuaT", "Nuevo"),
                                                             user::clickButton("CmdAcep")}));
        h.main->MenCT->trigger();
    } else if (view == "VistaEntrada editing") {
        h.prompter.expectDialog("FrmCuadroLista", user::chooseEntry("Francia.pre"));
        h.main->MenModPre->trigger();
    } else if (view == "VistaReposo after adding") {
        reachView(s, "VistaEntrada adding");
        h.main->CmdSalir->click();
    }
}

std::unique_ptr<Scene> makeScene(const QString& window) {
    auto s = std::make_unique<Scene>();
    s->h.folder.writeTopic("Francia.pre", {kQuestion});
    s->h.folder.writeNumberedTopic("Historia.pre", 3);
    if (!s->h.start())
        return s;
    ModArch& arch = s->h.arch;
    const DialogContext ctx = exampleContext();
    if (window == "FrmMB right") {
        s->dialog = std::make_unique<FrmMB>(ctx, 4, 0);
    } else if (window == "FrmMB wrong") {
        s->dialog = std::make_unique<FrmMB>(ctx, 5, 2);
    } else if (window == "FrmStp") {
        s->dialog = std::make_unique<FrmStp>(ctx);
    } else if (window == "FrmCuadroLista") {
        s->dialog = std::make_unique<FrmCuadroLista>(ctx, arch);
    } else if (window == "FrmImpBox") {
        s->dialog = std::make_unique<FrmImpBox>(ctx, arch);
    } else if (window == "FrmGRF") {
        // A session of 10 questions answered, 3 of them wrong.
        arch.TemSes = QStringLiteral("Historia.pre");
        arch.NuSac = 11;
        arch.NuFal = 3;
        auto chart = std::make_unique<FrmGRF>(ctx, arch);
        if (!chart->load())
            qWarning("chart did not load");
        s->dialog = std::move(chart);
    } else {
        reachView(*s, window);
    }
    return s;
}

// Moves the chooser's cursor onto its second entry by the keyboard, without choosing.
void cursorOnSecondTopic(QWidget* chooser) {
    chooser->show();
    QApplication::setActiveWindow(chooser);
    auto* list = chooser->findChild<QListWidget*>("CuadList");
    QTest::keyClick(chooser->focusWidget(), Qt::Key_Tab);
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
  private slots:
    void readOut_data();
    void readOut();
    void feedbackIsAnAlertAndKeepsTheFocus();
    void chooserKeysReachEveryTopic_data();
    void chooserKeysReachEveryTopic();
    void menuCommandsByAccessKeys_data();
    void menuCommandsByAccessKeys();
    void tabVisitsEveryControl_data();
    void tabVisitsEveryControl();
    void focusIsDrawn_data();
    void focusIsDrawn();
};

void TestAccessibility::readOut_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("description");
    // "not read": the walk from the window never meets the control.
    const QString notRead = QStringLiteral("not read");
    const QString answerHint = QStringLiteral("Pulse F%1 para elegir esta respuesta");
    const QString question = kQuestion[0];
    struct Row {
        const char* window;
        const char* control;
        QString name, role, text, description;
    };
    const QList<Row> rows = {
        // The idle window.
        {"VistaReposo", "FrmPr", "TRASVELO", "Window", "-", ""},
        {"VistaReposo", "CmdSalir", "Salir", "Button", "-",
         "Deja la actividad en curso; sin actividad, cierra el programa. Tecla Esc"},
        {"VistaReposo", "CmdHlp", "Ayuda", "Button", "-", "Abre la ayuda"},
        {"VistaReposo", "CuaInt", notRead, "", "", ""},
        {"VistaReposo", "Line4", notRead, "", "", ""},
        {"VistaReposo", "MenArc", "Temarios", "MenuItem", "-", ""},
        {"VistaReposo", "MenSob", "Acerca de...", "MenuItem", "-", ""},
        // A session: the question, then each answer with the key that gives it.
        {"VistaEstudio", "TxbPe", "Pregunta", "EditableText", question, "Responda con F2, F3 o F4"},
        {"VistaEstudio", "TxbRe0", "Respuesta 1, F2", "EditableText", "Roma", answerHint.arg(2)},
        {"VistaEstudio", "TxbRe1", "Respuesta 2, F3", "EditableText", "París", answerHint.arg(3)},
        {"VistaEstudio", "TxbRe2", "Respuesta 3, F4", "EditableText", "Berlín", answerHint.arg(4)},
        {"VistaEstudio", "LN", msg(13), "StaticText", "-", ""},
        {"VistaEstudio", "CuaInt", notRead, "", "", ""},
        // Adding and editing: which box takes what, and the line at the top.
        {"VistaEntrada adding", "TxbPe", "Pregunta", "EditableText", "", msg(10)},
        {"VistaEntrada adding", "TxbRe0", "Respuesta correcta", "EditableText", "", ""},
        {"VistaEntrada adding", "TxbRe1", "Respuesta falsa uno", "EditableText", "", ""},
        {"VistaEntrada adding", "TxbRe2", "Respuesta falsa dos", "EditableText", "", ""},
        {"VistaEntrada adding", "LN", msg(10), "StaticText", "-", ""},
        {"VistaEntrada adding", "CmdGuaPre", "Guardar pregunta", "Button", "-",
         "Guarda en el temario la pregunta y sus tres respuestas"},
        {"VistaEntrada editing", "TxbPe", "Pregunta", "EditableText", question, msg(10)},
        {"VistaEntrada editing", "TxbRe0", "Respuesta correcta", "EditableText", "París", ""},
        {"VistaEntrada editing", "TxbRe1", "Respuesta falsa uno", "EditableText", "Roma", ""},
        {"VistaEntrada editing", "TxbRe2", "Respuesta falsa dos", "EditableText", "Berlín", ""},
        {"VistaEntrada editing", "CmdSeguir", "Seguir", "Button", "-",
         "Pasa a la pregunta siguiente"},
        // Leaving adding locks the boxes again: the answers carry their keys once more.
        {"VistaReposo after adding", "TxbRe0", "Respuesta 1, F2", "EditableText", "",
         answerHint.arg(2)},
        {"VistaReposo after adding", "LN", msg(13), "StaticText", "-", ""},
        // The feedback, read as an alert.
        {"FrmMB right", "FrmMB", msg(4), "AlertMessage", "-", ""},
        {"FrmMB right", "EtiEA", msg(4), "StaticText", "-", ""},
        {"FrmMB right", "CmdCC", "Cancelar", "Button", "-", ""},
        {"FrmMB right", "Picture1", notRead, "", "", ""},
        {"FrmMB wrong", "FrmMB", msg(5) + " 2", "AlertMessage", "-", ""},
        {"FrmMB wrong", "EtiEA", msg(5) + " 2", "StaticText", "-", ""},
        // The end of the questions.
        {"FrmStp", "FrmStp", "TRASVELO", "Dialog", "-", msg(14)},
        {"FrmStp", "Etique", msg(14), "StaticText", "-", ""},
        {"FrmStp", "CuaStp", notRead, "", "", ""},
        // The chooser: the list's name, and the topic under the cursor.
        {"FrmCuadroLista", "FrmCuadroLista", "TRASVELO", "Dialog", "-", ""},
        {"FrmCuadroLista", "Label1", msg(7), "StaticText", "-", ""},
        {"FrmCuadroLista", "CuadList", msg(7), "List", "-",
         "Una flecha o un clic elige el temario; Control con flecha mueve sin elegir y la barra "
         "espaciadora elige el temario marcado"},
        {"FrmCuadroLista", "CuadList cursor", "Historia.pre", "ListItem", "-", ""},
        {"FrmCuadroLista", "CmdCl", "Cancelar", "Button", "-", ""},
        // The topic-name dialog: the box reads the prompt.
        {"FrmImpBox", "CuaT", msg(1), "EditableText", "",
         "Hasta 40 letras sin acentuar y espacios"},
        {"FrmImpBox", "Etiq", msg(1), "StaticText", "-", ""},
        {"FrmImpBox", "CmdAcep", "Aceptar", "Button", "-", ""},
        {"FrmImpBox", "CmdCanc", "Cancelar", "Button", "-", ""},
        // The chart: its figures as text.
        {"FrmGRF", "FrmGRF", "TRASVELO", "Dialog", "-",
         "Fallos: 3. Aciertos: 7. Preguntas respondidas: 10."},
        {"FrmGRF", "EtiExp", msg(55), "StaticText", "-", ""},
        {"FrmGRF", "EtiErr", "Fallos", "StaticText", "-", ""},
        {"FrmGRF", "EtiF", "3", "StaticText", "-", "Número de fallos"},
        {"FrmGRF", "EtiAci", "Aciertos", "StaticText", "-", ""},
        {"FrmGRF", "EtiA", "7", "StaticText", "-", "Número de aciertos"},
        {"FrmGRF", "CuadroErr", "Fallos: 3 de 10 preguntas respondidas", "Graphic", "-", ""},
        {"FrmGRF", "CuadroAci", "Aciertos: 7 de 10 preguntas respondidas", "Graphic", "-", ""},
        {"FrmGRF", "CuaTanPor", notRead, "", "", ""},
        {"FrmGRF", "CmdCan", "Cancelar", "Button", "-", ""},
    };
    for (const Row& r : rows)
        QTest::addRow("%s / %s", r.window, r.control)
            << r.window << r.control << r.name << r.role << r.text << r.description;
}

void TestAccessibility::readOut() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, role);
    QFETCH(QString, text);
    QFETCH(QString, description);
    auto scene = makeScene(window);
    QCOMPARE(scene->h.prompter.verify(), QString());
    QWidget* top = scene->window();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(top);
    QVERIFY(root);

    QAccessibleInterface* iface = nullptr;
    if (control == "CuadList cursor") {
        cursorOnSecondTopic(top);
        QVERIFY(top->isVisible()); // moving the cursor chose nothing
        QAccessibleInterface* list = reach(root, "CuadList");
        QVERIFY(list);
        iface = list->focusChild();
    } else {
        iface = reach(root, control);
    }
    if (name == "not read") {
        QVERIFY2(!iface, "a decoration is read");
        QVERIFY(top->findChild<QWidget*>(control));
        return;
    }
    QVERIFY2(iface, "the control is not reached from its window");
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(roleName(iface->role()), role);
    QCOMPARE(textOf(iface), text);
    QCOMPARE(iface->text(QAccessible::Description), description);
}

void TestAccessibility::feedbackIsAnAlertAndKeepsTheFocus() {
    // A real wrong answer: F2 on a question whose right answer is in the middle. The feedback
    // opens as an alert that reads the result, with the focus already on its button, and
    // Enter closes it.
    Scene s;
    s.h.folder.writeTopic("Francia.pre", {kQuestion});
    QVERIFY(s.h.start());
    QApplication::setActiveWindow(s.h.main);
    reachView(s, "VistaEstudio");
    s.h.main->TxbRe[0]->setFocus();
    QString alertRole;
    QString alertName;
    QString focusInAlert;
    auto look = [&](QDialog& d) {
        QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&d);
        alertRole = roleName(alert->role());
        alertName = alert->text(QAccessible::Name);
        focusInAlert = d.focusWidget() ? d.focusWidget()->objectName() : QString();
    };
    s.h.prompter.expectDialog("FrmMB", user::inspect(look, user::pressKey(Qt::Key_Return)));
    s.h.prompter.expectDialog("FrmStp", user::pressKey(Qt::Key_Return));
    QTest::keyClick(s.h.main->TxbRe[0], Qt::Key_F2); // wrong: the right one is the second
    QCOMPARE(s.h.prompter.verify(), QString());
    QCOMPARE(alertRole, QStringLiteral("AlertMessage"));
    QCOMPARE(alertName, msg(5) + " 2");
    QCOMPARE(focusInAlert, QStringLiteral("CmdCC"));
}

void TestAccessibility::chooserKeysReachEveryTopic_data() {
    QTest::addColumn<QList<int>>("keys"); // pressed in the list, after Tab from Cancelar
    QTest::addColumn<QString>("chosen");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("space on the entry marked on entering")
        << QList<int>{Qt::Key_Space} << "Biologia.pre";
    QTest::newRow("Control+Down twice, then space")
        << QList<int>{ctrl | Qt::Key_Down, ctrl | Qt::Key_Down, Qt::Key_Space} << "Historia.pre";
    QTest::newRow("Control+End, then space")
        << QList<int>{ctrl | Qt::Key_End, Qt::Key_Space} << "Quimica.pre";
    QTest::newRow("Control+End, Control+Up, then space")
        << QList<int>{ctrl | Qt::Key_End, ctrl | Qt::Key_Up, Qt::Key_Space} << "Historia.pre";
    QTest::newRow("Control+Page Down, then space")
        << QList<int>{ctrl | Qt::Key_PageDown, Qt::Key_Space} << "Quimica.pre";
    QTest::newRow("Control+End, Control+Home, then space")
        << QList<int>{ctrl | Qt::Key_End, ctrl | Qt::Key_Home, Qt::Key_Space} << "Biologia.pre";
    QTest::newRow("Control moves, a plain arrow chooses the marked entry")
        << QList<int>{ctrl | Qt::Key_Down, Qt::Key_Down} << "Geografia.pre";
    QTest::newRow("Control+Up stops at the first entry")
        << QList<int>{ctrl | Qt::Key_Up, ctrl | Qt::Key_Up, Qt::Key_Space} << "Biologia.pre";
    QTest::newRow("Enter in the list still cancels")
        << QList<int>{ctrl | Qt::Key_Down, Qt::Key_Return} << "";
    QTest::newRow("Esc in the list still cancels")
        << QList<int>{ctrl | Qt::Key_Down, Qt::Key_Escape} << "";
}

void TestAccessibility::chooserKeysReachEveryTopic() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, chosen);
    Harness h;
    for (const char* t : {"Biologia.pre", "Geografia.pre", "Historia.pre", "Quimica.pre"})
        h.folder.writeBytes(t, {});
    QVERIFY(h.start());
    h.prompter.expectDialog("FrmCuadroLista", [keys](QDialog& d) {
        auto* list = d.findChild<QListWidget*>("CuadList");
        QApplication::setActiveWindow(&d);
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        QCOMPARE(d.focusWidget(), list);
        for (int k : keys) {
            if (!d.isVisible())
                break;
            QTest::keyClick(d.focusWidget(), Qt::Key(k & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(k & Qt::KeyboardModifierMask));
        }
    });
    QCOMPARE(chooseTopic(h.prompter, h.main->dialogContext(), h.arch), chosen);
    QCOMPARE(h.prompter.verify(), QString());
}

void TestAccessibility::menuCommandsByAccessKeys_data() {
    // The keys as docs/keyboard.md gives them. In "Ayuda", "Contenido" and "Acerca de..."
    // share the letter C: the menu opens on "Contenido", and C moves between the two.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("keys");
    const QList<std::pair<const char*, const char*>> rows = {
        {"MenCT", "Alt+T N"},       {"MenEli", "Alt+T E"},          {"MenAp", "Alt+T A"},
        {"MenImp", "Alt+T M"},      {"MenCopTot", "Alt+T C O"},     {"MenCopPar", "Alt+T C P"},
        {"MenS", "Alt+T S"},        {"MenSes", "Alt+E S"},          {"MenRepFal", "Alt+E R"},
        {"MenGrf", "Alt+D G"},      {"MenCal", "Alt+U C"},          {"MenModPre", "Alt+U M"},
        {"MenCon", "Alt+A Return"}, {"MenCon", "Alt+A C C Return"}, {"MenBus", "Alt+A B"},
        {"MenCue", "Alt+A U"},      {"MenVer", "Alt+A V"},          {"MenSob", "Alt+A C Return"},
    };
    for (const auto& [command, keys] : rows)
        QTest::addRow("%s by %s", command, keys) << command << keys;
}

void TestAccessibility::menuCommandsByAccessKeys() {
    QFETCH(QString, command);
    QFETCH(QString, keys);
    Harness h;
    QVERIFY(h.start());
    FrmPr& w = *h.main;
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Only which command the keys reach is looked at here: whatever listens to the entries
    // is unplugged, so no command runs.
    QList<QAction*> commands;
    for (QAction* a : w.menuEntries()) {
        if (!a->isSeparator() && !a->menu()) {
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            commands.append(a);
        }
    }
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QAction* a : commands)
        spies.append(std::make_shared<QSignalSpy>(a, &QAction::triggered));

    for (const QString& k : keys.split(' ')) {
        const QKeyCombination key = QKeySequence::fromString(k)[0];
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
    QStringList triggered;
    for (int i = 0; i < commands.size(); ++i) {
        if (spies[i]->count() > 0)
            triggered << commands[i]->objectName();
    }
    QCOMPARE(triggered, QStringList{command});
    QVERIFY(!QApplication::activePopupWidget()); // the menu has closed
}

void TestAccessibility::tabVisitsEveryControl_data() {
    // From the control that has the focus first, Tab visits these controls and comes back.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("main window in a session")
        << "VistaEstudio"
        << QStringList{"TxbPe", "TxbRe0", "TxbRe1", "TxbRe2", "CmdHlp", "CmdSalir"};
    QTest::newRow("main window adding")
        << "VistaEntrada adding"
        << QStringList{"TxbPe", "TxbRe0", "TxbRe1", "TxbRe2", "CmdGuaPre", "CmdHlp", "CmdSalir"};
    QTest::newRow("main window editing")
        << "VistaEntrada editing"
        << QStringList{"TxbPe", "TxbRe0", "TxbRe1", "TxbRe2", "CmdHlp", "CmdSalir", "CmdSeguir"};
    QTest::newRow("feedback") << "FrmMB wrong" << QStringList{"CmdCC"};
    QTest::newRow("end") << "FrmStp" << QStringList{"CmdCel"};
    QTest::newRow("chart") << "FrmGRF" << QStringList{"CmdCan"};
    QTest::newRow("chooser") << "FrmCuadroLista" << QStringList{"CmdCl", "CuadList"};
    QTest::newRow("name") << "FrmImpBox" << QStringList{"CuaT", "CmdAcep", "CmdCanc"};
}

void TestAccessibility::tabVisitsEveryControl() {
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    auto scene = makeScene(window);
    QWidget* top = scene->window();
    top->show();
    QApplication::setActiveWindow(top);
    QVERIFY(QTest::qWaitForWindowActive(top));
    QWidget* first = top->findChild<QWidget*>(order.first());
    QVERIFY(first);
    first->setFocus();
    QStringList visited;
    for (int i = 0; i <= order.size(); ++i) {
        QWidget* f = QApplication::focusWidget();
        QVERIFY(f);
        visited << f->objectName();
        QTest::keyClick(f, Qt::Key_Tab);
    }
    QCOMPARE(visited, order + QStringList{order.first()});
}

void TestAccessibility::focusIsDrawn_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    for (const char* c : {"TxbPe", "TxbRe0", "TxbRe2", "CmdHlp", "CmdSalir"})
        QTest::addRow("VistaEstudio / %s", c) << "VistaEstudio" << c;
    for (const char* c : {"TxbRe1", "CmdGuaPre"})
        QTest::addRow("VistaEntrada adding / %s", c) << "VistaEntrada adding" << c;
    QTest::newRow("VistaEntrada editing / CmdSeguir") << "VistaEntrada editing"
                                                      << "CmdSeguir";
    const QList<std::pair<const char*, const char*>> dialogs = {
        {"FrmMB wrong", "CmdCC"},    {"FrmStp", "CmdCel"},           {"FrmGRF", "CmdCan"},
        {"FrmCuadroLista", "CmdCl"}, {"FrmCuadroLista", "CuadList"}, {"FrmImpBox", "CuaT"},
        {"FrmImpBox", "CmdAcep"},    {"FrmImpBox", "CmdCanc"},
    };
    for (const auto& [w, c] : dialogs)
        QTest::addRow("%s / %s", w, c) << w << c;
}

void TestAccessibility::focusIsDrawn() {
    // A control given the focus as a window opens (no Tab pressed yet) looks different from
    // the same control without it.
    QFETCH(QString, window);
    QFETCH(QString, control);
    auto scene = makeScene(window);
    QWidget* top = scene->window();
    top->show();
    QApplication::setActiveWindow(top);
    QVERIFY(QTest::qWaitForWindowActive(top));
    QWidget* c = top->findChild<QWidget*>(control);
    QVERIFY(c);
    auto* plain = new QWidget(top); // somewhere else to put the focus
    plain->setFocusPolicy(Qt::StrongFocus);
    plain->setGeometry(0, 0, 1, 1);
    plain->show();
    plain->setFocus(Qt::OtherFocusReason);
    QVERIFY(!c->hasFocus());
    const QImage without = c->grab().toImage();
    c->setFocus(Qt::OtherFocusReason);
    QVERIFY(c->hasFocus());
    const QImage with = c->grab().toImage();
    QVERIFY2(with != without, "the focus does not show");
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
