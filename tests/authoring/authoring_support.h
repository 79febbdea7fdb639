// Steps and checks shared by the authoring tests.
#pragma once

#include "harness.h"

#include "authoring/authoring_controller.h"
#include "authoring/authoring_rules.h"
#include "resources/catalogue.h"
#include "topics/regpre.h"
#include "window/modo.h"
#include "window/text_box.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace trasvelo::testing {

inline const QString kSaveQuestion = QStringLiteral("¿Guardar pregunta?");

// Types into the dialog's focused field.
inline DialogAction typeIntoFocus(const QString& text) {
    return [text](QDialog& d) {
        if (QWidget* w = d.focusWidget())
            typeInto(w, text);
    };
}

inline Question boxTexts(FrmPr& w) {
    return {w.TxbPe->text(), w.TxbRe[0]->text(), w.TxbRe[1]->text(), w.TxbRe[2]->text()};
}

// Puts texts in the four boxes as a paste would leave them.
inline void setBoxes(FrmPr& w, const Question& q) {
    for (int i = 0; i < 4; ++i)
        w.boxes()[i]->setText(q[i]);
}

inline int recordCount(const ProgramFolder& f, const QString& name) {
    return int(f.readBytes(name).size() / RegPre::RecordLength);
}

// Record n (from 1) of a topic file, each field without its padding.
inline Question storedQuestion(const ProgramFolder& f, const QString& name, int n) {
    const QByteArray bytes =
        f.readBytes(name).mid(qsizetype(n - 1) * RegPre::RecordLength, RegPre::RecordLength);
    const QuestionTexts t = shownTexts(RegPre::fromBytes(bytes));
    return {t[0], t[1], t[2], t[3]};
}

inline Question numbered(int i) {
    return numberedQuestion(i);
}

// "&Añadir preguntas..." with `topic` chosen in the chooser, and then the prompts that
// `expectAfter` queues.
inline void startAdding(Harness& h, const QString& topic,
                        const std::function<void()>& expectAfter = {}) {
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry(topic));
    if (expectAfter)
        expectAfter();
    h.main->MenAp->trigger();
}

// "&Nuevo..." with `typed` typed in the name box and Enter pressed.
inline void startCreating(Harness& h, const QString& typed) {
    h.prompter.expectDialog(
        QStringLiteral("FrmImpBox"),
        user::sequence({user::typeText(QString(), typed), user::pressKey(Qt::Key_Return)}));
    h.main->MenCT->trigger();
}

// "&Modificar texto preguntas" with `topic` chosen in the chooser.
inline void startEditing(Harness& h, const QString& topic) {
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry(topic));
    h.main->MenModPre->trigger();
}

// A save answered with `answer`.
inline void save(Harness& h, MsgAnswer answer = MsgAnswer::Yes) {
    h.prompter.expectMessage(kSaveQuestion, MsgButtons::YesNo, MsgIcon::Question, answer);
    QTest::mouseClick(h.main->CmdGuaPre, Qt::LeftButton);
}

// Esc pressed in the box that has the focus. The window system gives the main window back
// its activation when a dialog closes; the offscreen platform does not, so do it here.
inline void pressEscape(FrmPr& w) {
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    QTest::keyClick(target, Qt::Key_Escape);
}

inline bool activityMenusEnabled(FrmPr& w) {
    return w.MenArc->isEnabled() && w.MenOpciones->isEnabled() && w.MenEstdis->isEnabled() &&
           w.MenModPre->isEnabled();
}

inline bool activityMenusDisabled(FrmPr& w) {
    return !w.MenArc->isEnabled() && !w.MenOpciones->isEnabled() && !w.MenEstdis->isEnabled() &&
           !w.MenModPre->isEnabled();
}

// The idle view: nothing of an activity is left on the window.
inline QString idleProblems(FrmPr& w) {
    QStringList p;
    if (w.Modo != ModoInactivo)
        p << QStringLiteral("Modo %1").arg(w.Modo);
    if (!activityMenusEnabled(w))
        p << QStringLiteral("activity menus disabled");
    for (TextBox* b : w.boxes()) {
        if (b->isVisible() || b->isEnabled() || !b->locked() || !b->text().isEmpty())
            p << b->objectName() + QStringLiteral(" not hidden, disabled, locked and empty");
    }
    if (!w.CuaInt->isVisible())
        p << QStringLiteral("CuaInt hidden");
    if (w.LN->isVisible() || w.LN->text() != msg(13))
        p << QStringLiteral("LN");
    if (w.CmdGuaPre->isVisible() || w.CmdGuaPre->isEnabled())
        p << QStringLiteral("CmdGuaPre");
    if (w.CmdSeguir->isVisible())
        p << QStringLiteral("CmdSeguir");
    if (w.background() != QColor(255, 255, 255))
        p << QStringLiteral("background");
    return p.join(QStringLiteral("; "));
}

// The entry view of adding (CmdGuaPre) or editing (CmdSeguir). The focus is on TxbPe when
// the view is entered; a click on a button may take it later.
inline QString entryProblems(FrmPr& w, int modo, bool focusOnQuestion = true) {
    QStringList p;
    if (w.Modo != modo)
        p << QStringLiteral("Modo %1").arg(w.Modo);
    if (!activityMenusDisabled(w))
        p << QStringLiteral("activity menus enabled");
    if (!w.MenUti->isEnabled() || !w.MenCal->isEnabled() || !w.MenHlp->isEnabled())
        p << QStringLiteral("utilities or help disabled");
    for (TextBox* b : w.boxes()) {
        if (!b->isVisible() || !b->isEnabled() || b->locked())
            p << b->objectName() + QStringLiteral(" not visible, enabled and unlocked");
    }
    if (w.CuaInt->isVisible())
        p << QStringLiteral("CuaInt visible");
    if (!w.LN->isVisible() || !w.LN->isEnabled() || w.LN->text() != msg(10))
        p << QStringLiteral("LN");
    const bool adding = modo == ModoAnadir;
    if (w.CmdGuaPre->isVisible() != adding || w.CmdGuaPre->isEnabled() != adding)
        p << QStringLiteral("CmdGuaPre");
    if (w.CmdSeguir->isVisible() == adding)
        p << QStringLiteral("CmdSeguir");
    if (w.background() != QColor(128, 64, 0))
        p << QStringLiteral("background");
    if (focusOnQuestion && w.focusWidget() != w.TxbPe)
        p << QStringLiteral("focus not on TxbPe");
    return p.join(QStringLiteral("; "));
}

} // namespace trasvelo::testing
