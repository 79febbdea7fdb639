// Sessions, answers, repetitions and the chart, driven through the real main window with
// the scripted user, real topic files and the random numbers fixed where a position matters.
#include "harness.h"

#include "resources/catalogue.h"
#include "resources/pictures.h"
#include "session/frm_grf.h"
#include "topics/regpre.h"
#include "window/text_box.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// Widens a plain text to the fixed field length of a stored record. The boxes show the full field
// and not a trimmed text, so an expected text has to go through here before it can equal what a
// box holds.
QString field(const QString& text) {
    return RegPre::fixed(text);
}

QString rightText() {
    return msg(4);
}

// The number is the place where the correct answer stood, counted from 1, not the place that was
// picked. With the correct answer at the bottom and a click on the top box, the text ends in 3.
QString wrongText(int position) {
    return msg(5) + QLatin1Char(' ') + QString::number(position);
}

// Like the other expect helpers, it must be called before the trigger, click or key that opens the
// dialog: the tests check the outcome straight after that action, when its dialogs have already
// been answered.
void expectChooser(Harness& h, const QString& topic) {
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry(topic));
}

// The feedback dialog with this text; `whileOpen` looks at the program while it is shown.
void expectFeedback(Harness& h, const QString& text, std::function<void()> whileOpen = {}) {
    // Both captures are copies, because the step runs later, when this helper has long returned.
    // The inspection comes first and Return closes the dialog afterwards, so `whileOpen` sees the
    // state before the program reacts to the closing.
    h.prompter.expectDialog(QStringLiteral("FrmMB"),
                            user::inspect(
                                [text, whileOpen](QDialog& d) {
                                    auto* label = d.findChild<QLabel*>(QStringLiteral("EtiEA"));
                                    // A failed check here leaves the lambda, not the test
                                    // function. Qt Test still records the failure.
                                    QVERIFY(label);
                                    QCOMPARE(label->text(), text);
                                    if (whileOpen)
                                        whileOpen();
                                },
                                user::pressKey(Qt::Key_Return)));
}

// Queue this after the feedback of the last answer, since the end dialog follows that feedback.
// `whileOpen` sees the program before it goes back to the idle view.
void expectEnd(Harness& h, std::function<void()> whileOpen = {}) {
    h.prompter.expectDialog(QStringLiteral("FrmStp"), user::inspect(
                                                          [whileOpen](QDialog&) {
                                                              if (whileOpen)
                                                                  whileOpen();
                                                          },
                                                          user::pressKey(Qt::Key_Escape)));
}

// Esc goes to the active window, as the window system hands a key to it.
void pressEsc(Harness& h) {
    h.main->activateWindow();
    // The key is sent once the window is really active. If activation times out, the check fails
    // and returns before the key goes out, so the session would stay open for the rest of the
    // test.
    QVERIFY(QTest::qWaitForWindowActive(h.main));
    QTest::keyClick(h.main->TxbPe, Qt::Key_Escape);
}

// The index counts from 0 at the top while positions count from 1, so a click answers right when
// index + 1 equals the position. The click goes to the viewport because a scrolling text widget
// takes its mouse events there, not on its frame.
void clickBox(Harness& h, int index) {
    QTest::mouseClick(h.main->TxbRe[index]->viewport(), Qt::LeftButton);
}

// Question first, then the answers from top to bottom, the same order that numberedOnScreen
// returns, so the two lists can be compared directly.
QStringList boxTexts(FrmPr& m) {
    return {m.TxbPe->text(), m.TxbRe[0]->text(), m.TxbRe[1]->text(), m.TxbRe[2]->text()};
}

// The numbered question i as the boxes show it with the correct answer at `position`.
QStringList numberedOnScreen(int i, int position) {
    // A record holds the question, the correct answer and the two wrong ones, in that order.
    const Question stored = numberedQuestion(i);
    const QString q = field(stored[0]), cor = field(stored[1]), uno = field(stored[2]),
                  dos = field(stored[3]);
    // The correct answer trades places with whichever answer stood at its target, and the third
    // one stays put. From cor, uno, dos, position 2 gives uno, cor, dos and position 3 gives dos,
    // uno, cor; it is a swap, not a shift.
    switch (position) {
    case 2:
        return {q, uno, cor, dos};
    case 3:
        return {q, dos, uno, cor};
    default:
        return {q, cor, uno, dos};
    }
}

// The first four entries must all match `enabled`; one that differs is enough to fail. The last
// three must be enabled in both states, because they stay usable while a session is running.
bool activityMenusEnabled(FrmPr& m, bool enabled) {
    for (QAction* a : {m.MenArc, m.MenOpciones, m.MenEstdis, m.MenModPre})
        if (a->isEnabled() != enabled)
            return false;
    return m.MenUti->isEnabled() && m.MenCal->isEnabled() && m.MenHlp->isEnabled();
}

// "" when the window shows the idle view, else what differs.
QString idleViewProblems(FrmPr& m) {
    // The differences are gathered and joined, not checked one by one, so that comparing the
    // result with an empty string prints everything that is wrong in a single failure.
    QStringList p;
    if (m.Modo != ModoInactivo)
        p << QStringLiteral("Modo %1").arg(m.Modo);
    // A box has to meet all four conditions. isHidden() asks about the widget's own state, so the
    // answer does not depend on whether its parent window is on screen.
    for (TextBox* b : m.boxes())
        if (!b->text().isEmpty() || !b->isHidden() || b->isEnabled() || !b->locked())
            p << b->objectName() + QStringLiteral(" not empty, hidden, disabled and locked");
    if (m.CuaInt->isHidden())
        p << QStringLiteral("CuaInt hidden");
    if (!m.LN->isHidden() || m.LN->text() != msg(13))
        p << QStringLiteral("LN");
    if (m.background() != colours::White)
        p << QStringLiteral("background not white");
    if (!activityMenusEnabled(m, true))
        p << QStringLiteral("menus");
    return p.join(QStringLiteral("; "));
}

// "" when the window shows the study view, else what differs.
QString studyViewProblems(FrmPr& m) {
    QStringList p;
    if (m.Modo != ModoSesion)
        p << QStringLiteral("Modo %1").arg(m.Modo);
    // In study the boxes are enabled yet locked: they must take clicks and function keys as
    // answers, while their text is not open to editing. Idle boxes are locked too, but also
    // disabled and hidden.
    for (TextBox* b : m.boxes())
        if (b->isHidden() || !b->isEnabled() || !b->locked())
            p << b->objectName() + QStringLiteral(" not visible, enabled and locked");
    if (!m.CuaInt->isHidden())
        p << QStringLiteral("CuaInt shown");
    if (m.LN->isHidden() || !m.LN->isEnabled() || m.LN->text() != msg(13))
        p << QStringLiteral("LN");
    if (m.background() != colours::ColorTrabajo)
        p << QStringLiteral("background not ColorTrabajo");
    if (!activityMenusEnabled(m, false))
        p << QStringLiteral("menus");
    return p.join(QStringLiteral("; "));
}

// Record numbers of the questions failed in the last session, oldest first. The entries are
// numbered from 1 up to NuFal, so with no failures the loop does not run and the list is empty.
QList<int> failures(Harness& h) {
    QList<int> out;
    for (int i = 1; i <= h.arch.NuFal; ++i)
        out << h.main->Ses.fallada(i);
    return out;
}

// Runs a whole session over `topic` with the correct answer always on top: 'R' answers
// right (top box), 'W' wrong (middle box). Leaves with Esc after the answers when `leave`,
// else the topic must run out with the last answer.
void runSession(Harness& h, const QString& topic, const QString& answers, bool leave) {
    // Positions still queued from an earlier step would be used before the fallback and move the
    // correct answer away from the top, which would turn the clicks below into the wrong answers.
    h.random.values.clear();
    h.random.fallback = 0.0; // position 1
    expectChooser(h, topic);
    h.main->MenSes->trigger();
    for (int i = 0; i < answers.size(); ++i) {
        // The script for one answer is queued and then used up by the click, which also draws the
        // next question. Dialogs that did not match are left for the caller to find with verify().
        const bool right = answers.at(i) == QLatin1Char('R');
        expectFeedback(h, right ? rightText() : wrongText(1));
        // With `leave` the topic needs more questions than `answers` has letters, or the end
        // dialog would come without being expected. With no letters and no `leave`, nothing is
        // answered and the session stays open at question 1.
        if (!leave && i == answers.size() - 1)
            expectEnd(h);
        clickBox(h, right ? 0 : 1);
    }
    if (leave)
        pressEsc(h);
}

} // namespace

// Qt Test calls each test slot, once per row where a slot of the same name ending in _data
// supplies rows. Each run builds its own Harness, so no test or row depends on what another one
// left behind.
class TestSessionFlow : public QObject {
    Q_OBJECT
  private slots:
    void wholeSessionRecordsWrongAnswers();
    void answerPlacesAndFeedback_data();
    void answerPlacesAndFeedback();
    void keysAnswerInAnyShiftState_data();
    void keysAnswerInAnyShiftState();
    void functionKeyAfterAKeyTheBoxUses_data();
    void functionKeyAfterAKeyTheBoxUses();
    void answersIgnoredOutsideSessions_data();
    void answersIgnoredOutsideSessions();
    void emptyTopicEndsAtOnce_data();
    void emptyTopicEndsAtOnce();
    void chartOfTheLastSession_data();
    void chartOfTheLastSession();
    void cancelledChooserKeepsTheLastSession();
    void refusalsWithoutASession_data();
    void refusalsWithoutASession();
    void repetitionAsksTheFailuresInOrder();
    void repetitionPastTheEndOfAShorterTopic();
    void deletedTopicEndsTheProgram_data();
    void deletedTopicEndsTheProgram();
    void moreThan125FailuresAreAllKept();
    void onlyThe32767FirstRecordsAreAsked();
    void noBreakSpaceAndSpaceAreDifferentTexts();
    void topicThatShrinksShowsItsLastQuestionOnceMore();
    void soundFilesAreFoundInAnyLetterCase_data();
    void soundFilesAreFoundInAnyLetterCase();
    void answersDoNotListTheProgramFolder();
};

// Follows one session of three questions from the chooser to the idle view, answering right by
// click, wrong by key and wrong by click, and checks the counters at every stage. Draws, file
// openings and reseeds are expected to go in step.
void TestSessionFlow::wholeSessionRecordsWrongAnswers() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Tres.pre"), 3);
    // One place per question: the correct answer comes first on top, then at the bottom, then in
    // the middle.
    h.random.queuePosition(1);
    h.random.queuePosition(3);
    h.random.queuePosition(2);
    const QString right = h.arch.RutaApp + QStringLiteral("Trasvel1.wav");
    const QString wrong = h.arch.RutaApp + QStringLiteral("Trasvel2.wav");

    expectChooser(h, QStringLiteral("Tres.pre"));
    h.main->MenSes->trigger();
    // An empty result means that the script and the program agree: the expected dialogs came, and
    // no others did.
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(studyViewProblems(*h.main), QString());
    QCOMPARE(h.arch.TemSes, QStringLiteral("Tres.pre"));
    QCOMPARE(boxTexts(*h.main), numberedOnScreen(1, 1));
    QCOMPARE(h.main->Ses.PosCor, 1);
    // NuSac counts draws, not answers, so it is already 1 with the first question on screen and
    // still unanswered.
    QCOMPARE(h.arch.NuSac, 1);
    QCOMPARE(h.files.openNow, 0); // opened and closed again by the draw
    QCOMPARE(h.files.opens, 1);

    // Question 1, right, with a click on the top box.
    expectFeedback(h, rightText(), [&] { QCOMPARE(h.main->TxbPe->text(), field("Pregunta 1")); });
    clickBox(h, 0);
    QCOMPARE(h.prompter.verify(), QString());
    // Whatever is playing is stopped before the new sound starts, so the order of the two calls
    // matters.
    QCOMPARE(h.sound.calls, QStringList({QStringLiteral("stop"), QStringLiteral("play ") + right}));
    QCOMPARE(h.arch.NuFal, 0);
    // The click returns with the next question already in place: closing the feedback is what
    // leads to the next draw.
    QCOMPARE(boxTexts(*h.main), numberedOnScreen(2, 3));

    // Question 2, wrong, with F2: recorded only once the feedback has closed.
    expectFeedback(h, wrongText(3), [&] {
        QCOMPARE(h.arch.NuFal, 0);
        QCOMPARE(h.main->TxbPe->text(), field("Pregunta 2"));
    });
    // F2, F3 and F4 stand for the top, middle and bottom box. The correct answer is at the bottom
    // here, so F2 is wrong.
    QTest::keyClick(h.main->TxbPe, Qt::Key_F2);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.arch.NuFal, 1);
    QCOMPARE(failures(h), QList<int>({2}));
    QCOMPARE(boxTexts(*h.main), numberedOnScreen(3, 2));

    // Question 3, wrong, with a click on the bottom box; then the end dialog, then idle.
    expectFeedback(h, wrongText(2));
    // By the time the end dialog shows, the last failure has been recorded but the mode is still
    // that of a session. The idle view comes after the dialog closes.
    expectEnd(h, [&] {
        QCOMPARE(h.arch.NuFal, 2);
        QCOMPARE(h.main->Modo, int(ModoSesion));
    });
    clickBox(h, 2);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleViewProblems(*h.main), QString());

    // Three questions and one empty draw make 4. The number of answers is therefore NuSac - 1,
    // here 3, of which 2 failed.
    QCOMPARE(h.arch.NuSac, 4); // the final draw that found nothing counts
    QCOMPARE(h.arch.NuFal, 2);
    QCOMPARE(failures(h), QList<int>({2, 3}));
    // Entries beyond NuFal must read as 0, not as leftovers.
    for (int i = 3; i <= 125; ++i)
        QCOMPARE(h.main->Ses.fallada(i), 0);
    QCOMPARE(h.arch.TemSes, QStringLiteral("Tres.pre"));
    QCOMPARE(h.main->Ses.RepFal, false);
    QCOMPARE(h.random.reseeds, 4); // before every draw
    // One opening per draw, the empty one included. The file is not kept open between questions.
    QCOMPARE(h.files.opens, 4);
    QCOMPARE(h.files.openNow, 0);
    QCOMPARE(h.sound.calls, QStringList({QStringLiteral("stop"), QStringLiteral("play ") + right,
                                         QStringLiteral("stop"), QStringLiteral("play ") + wrong,
                                         QStringLiteral("stop"), QStringLiteral("play ") + wrong}));
    QCOMPARE(h.ender.ends, 0);
}

// `position` counts from 1 and `box` from 0. The six rows give each position one right and one
// wrong answer, and likewise click each box once as the right one and once as a wrong one.
void TestSessionFlow::answerPlacesAndFeedback_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("box");
    QTest::newRow("1, top: right") << 1 << 0;
    QTest::newRow("1, middle: wrong") << 1 << 1;
    QTest::newRow("2, middle: right") << 2 << 1;
    QTest::newRow("2, bottom: wrong") << 2 << 2;
    QTest::newRow("3, bottom: right") << 3 << 2;
    QTest::newRow("3, top: wrong") << 3 << 0;
}

void TestSessionFlow::answerPlacesAndFeedback() {
    QFETCH(int, position);
    QFETCH(int, box);
    Harness h;
    QVERIFY(h.start());
    // With a single question, one answer also runs the topic out, so each row covers the end of
    // the session as well.
    h.folder.writeTopic(QStringLiteral("Una.pre"),
                        {{QStringLiteral("¿Capital de Perú?"), QStringLiteral("Lima"),
                          QStringLiteral("Quito"), QStringLiteral("Bogotá")}});
    h.random.queuePosition(position);
    expectChooser(h, QStringLiteral("Una.pre"));
    h.main->MenSes->trigger();

    const QString lima = field("Lima"), quito = field("Quito"), bogota = field("Bogotá");
    // Written out by hand, not taken from numberedOnScreen, so the placing rule is checked against
    // real texts. For position 3, Lima goes to the bottom and Bogotá, which stood there, moves to
    // the top.
    const QStringList placed = position == 1   ? QStringList{lima, quito, bogota}
                               : position == 2 ? QStringList{quito, lima, bogota}
                                               : QStringList{bogota, quito, lima};
    QCOMPARE(h.main->TxbPe->text(), field("¿Capital de Perú?"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(h.main->TxbRe[i]->text(), placed[i]);
        // The boxes must show the padded field at its full length, not a text trimmed to fit.
        QCOMPARE(h.main->TxbRe[i]->text().size(), RegPre::FieldLength);
    }

    // Turns the box index into a position before comparing: box 2 is right when the correct answer
    // is at position 3.
    const bool right = box + 1 == position;
    expectFeedback(h, right ? rightText() : wrongText(position));
    expectEnd(h);
    clickBox(h, box);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.sound.calls.last(),
             QStringLiteral("play ") + h.arch.RutaApp +
                 (right ? QStringLiteral("Trasvel1.wav") : QStringLiteral("Trasvel2.wav")));
    QCOMPARE(h.arch.NuFal, right ? 0 : 1);
    QCOMPARE(failures(h), right ? QList<int>() : QList<int>({1}));
    // One question and the empty draw after it.
    QCOMPARE(h.arch.NuSac, 2);
    QCOMPARE(idleViewProblems(*h.main), QString());
}

// Keys and modifiers travel as plain int, which Qt Test can store in a column without declaring a
// metatype, and are turned back into Qt types where the key is sent.
void TestSessionFlow::keysAnswerInAnyShiftState_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("right");
    // The correct answer is at the bottom.
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+F4") << int(Qt::Key_F4) << int(Qt::ShiftModifier) << true;
    // A wrong answer with a modifier must count just like a right one, so the modifier rows cover
    // both outcomes.
    QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << int(Qt::ControlModifier) << false;
    QTest::newRow("Alt+F3") << int(Qt::Key_F3) << int(Qt::AltModifier) << false;
}

void TestSessionFlow::keysAnswerInAnyShiftState() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, right);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Dos.pre"), 2);
    // Puts the correct answer of the first question at the bottom, the F4 box. Question 2 takes
    // its place from the fallback, which does not matter here.
    h.random.queuePosition(3);
    expectChooser(h, QStringLiteral("Dos.pre"));
    h.main->MenSes->trigger();

    // The key goes on to the control it was sent to: the window does not consume it.
    struct Counter : QObject {
        int key = 0;
        int keys = 0;
        // Returns false so that the event continues to the box; the filter counts and does not
        // interfere. The cast is valid because the type is tested first.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == key)
                ++keys;
            return false;
        }
    } counter;
    counter.key = key;
    // The key goes to the middle box although F4 picks the bottom one: the key chooses the answer,
    // not the box that has the focus.
    TextBox* target = h.main->TxbRe[1];
    target->setFocus();
    target->installEventFilter(&counter);

    expectFeedback(h, right ? rightText() : wrongText(3));
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(h.prompter.verify(), QString());
    // Exactly one: 0 would mean that the window had swallowed the key, 2 that the box got it
    // twice.
    QCOMPARE(counter.keys, 1);
    QCOMPARE(h.arch.NuFal, right ? 0 : 1);
    // Question 2 on screen shows that the key was taken as one answer and not as two.
    QCOMPARE(h.main->TxbPe->text(), field("Pregunta 2"));
}

// Keys that a text box handles by itself: two that scroll and two that work on its text. None of
// them may count as an answer.
void TestSessionFlow::functionKeyAfterAKeyTheBoxUses_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Down scrolls the box") << int(Qt::Key_Down) << int(Qt::NoModifier);
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+C copies") << int(Qt::Key_C) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+A selects") << int(Qt::Key_A) << int(Qt::ControlModifier);
}

void TestSessionFlow::functionKeyAfterAKeyTheBoxUses() {
    // The focus stays in an answer box after a click; keys the box uses up must not make
    // the next F-key look like one already handled.
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Dos.pre"), 2);
    // The correct answer of question 1 is in the middle, which is both the box holding the focus
    // and the one F3 picks.
    h.random.queuePosition(2);
    expectChooser(h, QStringLiteral("Dos.pre"));
    h.main->MenSes->trigger();
    h.main->activateWindow();
    h.main->TxbRe[1]->setFocus();
    QTest::keyClick(h.main->TxbRe[1], Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The box's own key must have opened no dialog, so this check has to come before the F3
    // feedback is queued.
    QCOMPARE(h.prompter.verify(), QString());
    expectFeedback(h, rightText());
    QTest::keyClick(h.main->TxbRe[1], Qt::Key_F3);
    QCOMPARE(h.prompter.verify(), QString());
    // Question 2 means that exactly one answer was taken, and that it came from F3.
    QCOMPARE(h.main->Ses.NumPre, 2);
    QCOMPARE(h.arch.NuFal, 0);
}

void TestSessionFlow::answersIgnoredOutsideSessions_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("idle, F2") << int(ModoInactivo) << true;
    // This row calls the handler directly, since a hidden box cannot be clicked by a user.
    QTest::newRow("idle, a click that reaches the handler") << int(ModoInactivo) << false;
    QTest::newRow("adding, F2") << int(ModoAnadir) << true;
    QTest::newRow("adding, click") << int(ModoAnadir) << false;
    QTest::newRow("editing, F3") << int(ModoModificar) << true;
    QTest::newRow("editing, click") << int(ModoModificar) << false;
}

void TestSessionFlow::answersIgnoredOutsideSessions() {
    QFETCH(int, mode);
    QFETCH(bool, byKey);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Dos.pre"), 2);
    // A session left early, so that a stray answer would have something to act on.
    runSession(h, QStringLiteral("Dos.pre"), QString(), true);
    QCOMPARE(h.prompter.verify(), QString());
    // The draw count before the stray answer. If it grew, the answer would have moved a session on
    // that is no longer running.
    const int sac = h.arch.NuSac;
    h.sound.calls.clear();

    if (mode == ModoAnadir) {
        expectChooser(h, QStringLiteral("Dos.pre"));
        h.main->MenAp->trigger();
    } else if (mode == ModoModificar) {
        expectChooser(h, QStringLiteral("Dos.pre"));
        h.main->MenModPre->trigger();
    }
    // Makes sure that the wanted mode was really entered. Without this a chooser that failed would
    // leave the window idle, and the row would pass for the wrong reason.
    QCOMPARE(h.main->Modo, mode);
    TextBox* box = h.main->TxbRe[0];
    if (byKey) {
        QTest::keyClick(box, mode == ModoModificar ? Qt::Key_F3 : Qt::Key_F2);
    } else if (mode == ModoInactivo) {
        h.program->TxbReClick(0); // idle boxes are hidden; the handler refuses all the same
    } else {
        const QString before = box->text();
        // In the adding and editing modes the boxes are visible, so a real click can be sent. It
        // must leave the text alone, as well as not count as an answer.
        clickBox(h, 0);
        QCOMPARE(box->text(), before); // only the caret moves
    }
    QCOMPARE(h.prompter.verify(), QString()); // no feedback, no end dialog
    QCOMPARE(h.sound.calls, QStringList());
    QCOMPARE(h.arch.NuFal, 0);
    QCOMPARE(h.arch.NuSac, sac);
    QCOMPARE(h.main->Modo, mode);
}

void TestSessionFlow::emptyTopicEndsAtOnce_data() {
    QTest::addColumn<int>("bytes");
    QTest::newRow("0 bytes") << 0;
    // A file that is not empty but too short for one record must be treated like an empty one, not
    // as a question cut off in the middle.
    QTest::newRow("2399 bytes: no whole record") << 2399;
}

void TestSessionFlow::emptyTopicEndsAtOnce() {
    QFETCH(int, bytes);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeBytes(QStringLiteral("Vacio.pre"), QByteArray(bytes, 'x'));
    expectChooser(h, QStringLiteral("Vacio.pre"));
    // The study view is entered before the first draw, so the end dialog appears in session mode
    // even though no question was ever shown.
    expectEnd(h, [&] { QCOMPARE(h.main->Modo, int(ModoSesion)); });
    h.main->MenSes->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleViewProblems(*h.main), QString());
    QCOMPARE(h.arch.TemSes, QStringLiteral("Vacio.pre"));
    // A draw that finds nothing still counts, which leaves 0 answers: 1 - 1.
    QCOMPARE(h.arch.NuSac, 1);
    QCOMPARE(h.arch.NuFal, 0);
    QCOMPARE(h.files.openNow, 0);
    // Drawing must not pad or cut the file, so its size stays as it was written.
    QCOMPARE(h.folder.readBytes(QStringLiteral("Vacio.pre")).size(), bytes);
}

// The heights follow 3600 / NuSac * count, where NuSac is the number of answers plus one. After 10
// answers the divisor is 11; after 4 it is 5, so one unit is 3600 / 5 = 720 and three hits reach
// 2160.
void TestSessionFlow::chartOfTheLastSession_data() {
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("hits");
    QTest::addColumn<double>("failuresHeight");
    QTest::addColumn<double>("hitsHeight");
    QTest::newRow("10 answered, 3 wrong")
        << 10 << "RRWRWRRRWR" << false << 3 << 7 << 3600.0 / 11 * 3 << 3600.0 / 11 * 7;
    QTest::newRow("left with Esc after 4 answers, 1 wrong")
        << 8 << "RWRR" << true << 1 << 3 << 720.0 << 2160.0;
    QTest::newRow("left before any answer") << 5 << "" << true << 0 << 0 << 0.0 << 0.0;
    // Even with every answer right the bar gets 3600 / 2 = 1800, half of the full height, because
    // the last, empty draw is part of the divisor.
    QTest::newRow("one question, right") << 1 << "R" << false << 0 << 1 << 0.0 << 1800.0;
}

void TestSessionFlow::chartOfTheLastSession() {
    QFETCH(int, questions);
    QFETCH(QString, answers);
    QFETCH(bool, leave);
    QFETCH(int, failures);
    QFETCH(int, hits);
    QFETCH(double, failuresHeight);
    QFETCH(double, hitsHeight);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Tema.pre"), questions);
    runSession(h, QStringLiteral("Tema.pre"), answers, leave);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleViewProblems(*h.main), QString());
    // The extra draw is the empty one when the topic ran out, or the question left unanswered when
    // the session ended with Esc. Either way the answers number NuSac - 1.
    QCOMPARE(h.arch.NuSac, int(answers.size()) + 1);

    // Twice: the chart changes nothing.
    for (int round = 0; round < 2; ++round) {
        h.prompter.expectDialog(
            QStringLiteral("FrmGRF"),
            user::inspect(
                [&](QDialog& d) {
                    // The cast relies on the script having matched the dialog by the name FrmGRF
                    // before this step runs.
                    auto& chart = static_cast<FrmGRF&>(d);
                    QCOMPARE(chart.EtiF->text(), QString::number(failures));
                    QCOMPARE(chart.EtiA->text(), QString::number(hits));
                    // qFuzzyCompare is relative and useless against 0, and some rows expect a
                    // height of 0. Adding 1 to both sides keeps the comparison meaningful.
                    QVERIFY(qFuzzyCompare(1 + chart.layoutTwips().CuadroErr.height,
                                          1 + failuresHeight));
                    QVERIFY(
                        qFuzzyCompare(1 + chart.layoutTwips().CuadroAci.height, 1 + hitsHeight));
                    // Shown to the nearest pixel, growing down from the common line.
                    const TwipScale& s = chart.scale();
                    // The expected height goes through the chart's own scale, so the check holds
                    // whatever the screen resolution is.
                    QCOMPARE(chart.CuadroErr->height(), s.toPxY(failuresHeight));
                    QCOMPARE(chart.CuadroAci->height(), s.toPxY(hitsHeight));
                    QCOMPARE(chart.CuadroErr->y(), chart.CuaTanPor->y());
                    QCOMPARE(chart.CuadroAci->y(), chart.CuaTanPor->y());
                    // Sized from the main window.
                    QCOMPARE(chart.outerWidth(), h.main->outerWidthTwips() * 0.65);
                    QCOMPARE(chart.outerHeight(), h.main->outerHeightTwips() * 0.75);
                },
                round == 0 ? user::pressKey(Qt::Key_Escape) : user::clickButton("CmdCan")));
        // Returns once the chart has been closed, with Esc in the first round and with its button
        // in the second, so both ways out are covered.
        h.main->MenGrf->trigger();
        QCOMPARE(h.prompter.verify(), QString());
    }
    QCOMPARE(h.arch.NuFal, failures);
    QCOMPARE(h.arch.NuSac, int(answers.size()) + 1);
    QCOMPARE(idleViewProblems(*h.main), QString());
}

void TestSessionFlow::cancelledChooserKeepsTheLastSession() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Tema.pre"), 4);
    h.folder.writeNumberedTopic(QStringLiteral("Otro.pre"), 4);
    runSession(h, QStringLiteral("Tema.pre"), QStringLiteral("W"), true);
    // Return with no topic chosen counts as cancelling.
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::pressKey(Qt::Key_Return));
    h.main->MenSes->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleViewProblems(*h.main), QString());
    // Cancelling clears the chosen name but not TemSes, the topic of the last session. The
    // repetition and the chart depend on TemSes, NuSac and NuFal, so these must outlive a
    // cancelled chooser.
    QCOMPARE(h.arch.NomTem, QString());
    QCOMPARE(h.arch.TemSes, QStringLiteral("Tema.pre"));
    QCOMPARE(h.arch.NuSac, 2);
    QCOMPARE(h.arch.NuFal, 1);
    QCOMPARE(failures(h), QList<int>({1}));
}

// `before` holds the answers of an earlier session, in the letters of runSession. An empty text
// means no session at all, and a final '-' means leaving with Esc after those answers.
void TestSessionFlow::refusalsWithoutASession_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("message");
    QTest::newRow("repetition at start-up") << ""
                                            << "MenRepFal" << 50;
    QTest::newRow("chart at start-up") << ""
                                       << "MenGrf" << 51;
    QTest::newRow("repetition after a session without failures") << "RR"
                                                                 << "MenRepFal" << 50;
    QTest::newRow("repetition after leaving before a failure") << "R-"
                                                               << "MenRepFal" << 50;
}

void TestSessionFlow::refusalsWithoutASession() {
    QFETCH(QString, before);
    QFETCH(QString, menu);
    QFETCH(int, message);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Tema.pre"), 2);
    if (!before.isEmpty()) {
        // "R-" becomes the answer "R" with `leave` set, so question 2 is drawn and left open. "RR"
        // answers both questions and runs the topic out.
        const bool leave = before.endsWith(QLatin1Char('-'));
        runSession(h, QStringLiteral("Tema.pre"), leave ? before.chopped(1) : before, leave);
    }
    h.prompter.expectMessage(msg(message), MsgButtons::Ok, MsgIcon::Critical);
    // The menu action is looked up by its object name, which is what the `menu` column holds.
    h.main->findChild<QAction*>(menu)->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    // A refusal must leave the window idle: neither the study view nor a chart may follow the
    // message.
    QCOMPARE(idleViewProblems(*h.main), QString());
}

void TestSessionFlow::repetitionAsksTheFailuresInOrder() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Ocho.pre"), 8);
    h.folder.writeNumberedTopic(QStringLiteral("Otro.pre"), 8);
    // The W letters stand at places 2, 4 and 7, and as the questions come in file order these are
    // also the record numbers that failed.
    runSession(h, QStringLiteral("Ocho.pre"), QStringLiteral("RWRWRRWR"), false);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(failures(h), QList<int>({2, 4, 7}));
    const int sac = h.arch.NuSac;
    // Another command has since changed NomTem: the repetition keeps to TemSes.
    h.arch.NomTem = QStringLiteral("Otro.pre");

    // First repetition: 2, 4, 7, one of them failed again, then the end dialog and idle.
    h.random.values.clear();
    h.random.queuePosition(2);
    h.random.queuePosition(3);
    h.random.queuePosition(1);
    const int reseeds = h.random.reseeds;
    h.main->MenRepFal->trigger();
    QCOMPARE(studyViewProblems(*h.main), QString());
    QCOMPARE(h.main->Ses.RepFal, true);
    // IndFal is the place in the list of failures, counted from 1, while NumPre is the record
    // found there. At place 2 the record is 4.
    QCOMPARE(h.main->Ses.IndFal, 1);
    QCOMPARE(boxTexts(*h.main), numberedOnScreen(2, 2));
    expectFeedback(h, rightText());
    clickBox(h, 1);
    QCOMPARE(boxTexts(*h.main), numberedOnScreen(4, 3));
    QCOMPARE(h.main->Ses.NumPre, 4);
    expectFeedback(h, wrongText(3)); // nothing recorded in a repetition
    QTest::keyClick(h.main->TxbPe, Qt::Key_F2);
    QCOMPARE(boxTexts(*h.main), numberedOnScreen(7, 1));
    expectFeedback(h, rightText());
    // While the end dialog is open, IndFal still points at the last failure. It goes back to 0
    // only after that, as checked below.
    expectEnd(h, [&] { QCOMPARE(h.main->Ses.IndFal, 3); });
    QTest::keyClick(h.main->TxbPe, Qt::Key_F2);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleViewProblems(*h.main), QString());
    QCOMPARE(h.main->Ses.IndFal, 0);
    QCOMPARE(h.main->Ses.RepFal, true); // stays until the next session or repetition
    // Three questions, three reseeds. The end of the list is noticed without another draw, unlike
    // a session, which needs an empty draw to find the end of its topic.
    QCOMPARE(h.random.reseeds, reseeds + 3);
    QCOMPARE(h.files.openNow, 0);
    QCOMPARE(h.arch.NuFal, 3);
    // A repetition must not touch the counters of the session, since the chart is worked out from
    // them.
    QCOMPARE(h.arch.NuSac, sac);
    QCOMPARE(failures(h), QList<int>({2, 4, 7}));
    QCOMPARE(h.arch.TemSes, QStringLiteral("Ocho.pre"));

    // Second repetition, left early after one answer; a third starts again from record 2.
    h.random.fallback = 0.0;
    h.main->MenRepFal->trigger();
    QCOMPARE(h.main->TxbPe->text(), field("Pregunta 2"));
    expectFeedback(h, rightText());
    clickBox(h, 0);
    QCOMPARE(h.main->TxbPe->text(), field("Pregunta 4"));
    pressEsc(h);
    QCOMPARE(idleViewProblems(*h.main), QString());
    // Leaving early must put IndFal back, or this repetition would continue at record 4 instead of
    // starting over at 2.
    h.main->MenRepFal->trigger();
    QCOMPARE(h.main->Ses.IndFal, 1);
    QCOMPARE(h.main->TxbPe->text(), field("Pregunta 2"));
    pressEsc(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleViewProblems(*h.main), QString());

    // The chart still shows the session.
    h.prompter.expectDialog(QStringLiteral("FrmGRF"),
                            user::inspect(
                                [](QDialog& d) {
                                    auto& chart = static_cast<FrmGRF&>(d);
                                    QCOMPARE(chart.EtiF->text(), QStringLiteral("3"));
                                    // The session had 8 answers and 3 failures, so 5 hits. The
                                    // wrong answer given in the first repetition does not show up.
                                    QCOMPARE(chart.EtiA->text(), QStringLiteral("5"));
                                },
                                user::closeBox()));
    h.main->MenGrf->trigger();
    QCOMPARE(h.prompter.verify(), QString());
}

void TestSessionFlow::repetitionPastTheEndOfAShorterTopic() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Tema.pre"), 8);
    // Seven answers out of eight questions, then Esc, so that records 4 and 7 will both lie beyond
    // the shorter file written next.
    runSession(h, QStringLiteral("Tema.pre"), QStringLiteral("RWRWRRW"), true);
    QCOMPARE(failures(h), QList<int>({2, 4, 7}));
    // The topic is replaced by a shorter one of the same name.
    h.folder.writeNumberedTopic(QStringLiteral("Tema.pre"), 3);

    h.random.fallback = 0.0;
    h.main->MenRepFal->trigger();
    QCOMPARE(h.main->TxbPe->text(), field("Pregunta 2"));
    expectFeedback(h, rightText());
    clickBox(h, 0);
    // Record 4 lies past the end: it reads as spaces, and the repetition goes on.
    const QString blank = field(QString());
    QCOMPARE(h.main->Ses.NumPre, 4);
    QCOMPARE(boxTexts(*h.main), QStringList({blank, blank, blank, blank}));
    // A blank question is scored like a normal one: the correct answer has its place, here the
    // top, and the bottom box is wrong.
    expectFeedback(h, wrongText(1));
    clickBox(h, 2);
    QCOMPARE(h.main->Ses.NumPre, 7);
    expectFeedback(h, rightText());
    expectEnd(h);
    clickBox(h, 0);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleViewProblems(*h.main), QString());
    QCOMPARE(h.ender.ends, 0);
    // Reading past the end must not make the file longer; it still has its three records.
    QCOMPARE(h.folder.readBytes(QStringLiteral("Tema.pre")).size(), 3 * RegPre::RecordLength);
}

// `where` is the name of the menu action that first meets the missing file, or "draw" for an
// answer in the middle of a session.
void TestSessionFlow::deletedTopicEndsTheProgram_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("at the chart") << "MenGrf";
    QTest::newRow("at the repetition") << "MenRepFal";
    QTest::newRow("at the next draw") << "draw";
}

void TestSessionFlow::deletedTopicEndsTheProgram() {
    QFETCH(QString, where);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Borrado.pre"), 4);
    const bool midSession = where == QStringLiteral("draw");
    // In the middle of a session no answers are given and the session is left open at question 1.
    // Otherwise one wrong answer is recorded first, because the repetition refuses to start
    // without a failure.
    runSession(h, QStringLiteral("Borrado.pre"), midSession ? QString() : QStringLiteral("W"),
               !midSession);
    QCOMPARE(h.prompter.verify(), QString());
    h.folder.remove(QStringLiteral("Borrado.pre"));

    // The answer itself still works, since the question is already on screen. The missing file is
    // met by the draw after the feedback, so the feedback has to be queued ahead of the message.
    if (midSession)
        expectFeedback(h, rightText());
    h.prompter.expectMessage(msg(6) + QStringLiteral(" Borrado.pre"), MsgButtons::Ok,
                             MsgIcon::Critical);
    if (midSession)
        clickBox(h, 0);
    else
        h.main->findChild<QAction*>(where)->trigger();
    QCOMPARE(h.prompter.verify(), QString()); // the chart is never shown
    // Ending the program is recorded by the harness and not carried out, which is why the checks
    // can go on.
    QCOMPARE(h.ender.ends, 1);
    QCOMPARE(h.files.openNow, 0);
    QVERIFY(!h.folder.exists(QStringLiteral("Borrado.pre"))); // not made again
}

void TestSessionFlow::moreThan125FailuresAreAllKept() {
    Harness h;
    QVERIFY(h.start());
    // Five more than 125, so that entries on both sides of that number are exercised.
    const int n = 130;
    h.folder.writeNumberedTopic(QStringLiteral("Largo.pre"), n);
    runSession(h, QStringLiteral("Largo.pre"), QString(n, QLatin1Char('W')), false);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.arch.NuFal, n);
    QCOMPARE(h.arch.NuSac, n + 1);
    // Every question was failed, so entry i must hold record i. A list that stopped growing or
    // started again from its beginning would show up here.
    for (int i = 1; i <= n; ++i)
        QCOMPARE(h.main->Ses.fallada(i), i);

    // The chart counts them all.
    h.prompter.expectDialog(QStringLiteral("FrmGRF"),
                            user::inspect(
                                [&](QDialog& d) {
                                    auto& chart = static_cast<FrmGRF&>(d);
                                    QCOMPARE(chart.EtiF->text(), QString::number(n));
                                    QCOMPARE(chart.EtiA->text(), QStringLiteral("0"));
                                },
                                user::pressKey(Qt::Key_Return)));
    h.main->MenGrf->trigger();

    // The repetition reaches the failures past the 125th: from the 125th on to the last.
    h.random.fallback = 0.0;
    h.main->MenRepFal->trigger();
    // Setting the place by hand skips 124 answers. The box still shows question 1, and answering
    // it moves on to place 125.
    h.main->Ses.IndFal = 124; // as after 124 answers of the repetition
    expectFeedback(h, rightText());
    clickBox(h, 0);
    QCOMPARE(h.main->Ses.NumPre, 125);
    // Each answer advances by one place, so after the answer in round i the record on screen is i.
    // The loop stops with the last failure drawn but not answered.
    for (int i = 126; i <= n; ++i) {
        expectFeedback(h, rightText());
        clickBox(h, 0);
        QCOMPARE(h.main->Ses.NumPre, i);
        QCOMPARE(h.main->TxbPe->text(), field(QStringLiteral("Pregunta %1").arg(i)));
    }
    expectFeedback(h, rightText());
    expectEnd(h);
    clickBox(h, 0);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleViewProblems(*h.main), QString());
    QCOMPARE(h.arch.NuFal, n);
}

void TestSessionFlow::onlyThe32767FirstRecordsAreAsked() {
    Harness h;
    QVERIFY(h.start());
    // 32769 records, most of them holes in the file; the last two written for real.
    {
        // The block ends the life of the file object, which closes and flushes the file before the
        // program opens it.
        QFile f(h.folder.file(QStringLiteral("Enorme.pre")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(32769) * RegPre::RecordLength));
        RegPre r;
        r.set(QStringLiteral("Última"), QStringLiteral("a"), QStringLiteral("b"),
              QStringLiteral("c"));
        // Record n starts at (n - 1) * RecordLength, so 32766 lengths in is record 32767. The
        // second write follows on directly and fills record 32768.
        QVERIFY(f.seek(qint64(32766) * RegPre::RecordLength));
        QCOMPARE(f.write(r.toBytes()), qint64(RegPre::RecordLength));
        r.set(QStringLiteral("Más allá"), QStringLiteral("a"), QStringLiteral("b"),
              QStringLiteral("c"));
        QCOMPARE(f.write(r.toBytes()), qint64(RegPre::RecordLength));
    }
    h.random.fallback = 0.0;
    expectChooser(h, QStringLiteral("Enorme.pre"));
    h.main->MenSes->trigger();
    QCOMPARE(h.main->Ses.NumPre, 1);
    // The next draw adds one to NumPre. Setting it by hand avoids answering tens of thousands of
    // questions to reach the limit.
    h.main->Ses.NumPre = 32766; // as after 32765 more answers
    expectFeedback(h, rightText());
    clickBox(h, 0);
    QCOMPARE(h.main->Ses.NumPre, 32767);
    QCOMPARE(h.main->TxbPe->text(), field("Última"));
    expectFeedback(h, wrongText(1));
    // Record 32768 exists and has a text, yet the session ends here, as if the topic had run out.
    expectEnd(h);
    clickBox(h, 1);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleViewProblems(*h.main), QString());
    // The highest record that can be asked must also be stored whole as a failure.
    QCOMPARE(failures(h), QList<int>({32767}));
}

void TestSessionFlow::noBreakSpaceAndSpaceAreDifferentTexts() {
    // Two questions that differ only in a no-break space (0xA0) against a space (0x20): the
    // second draw shows the second question's own text in every box.
    Harness h;
    QVERIFY(h.start());
    const QString nbsp = QStringLiteral("x\u00A0y"), space = QStringLiteral("x y");
    h.folder.writeTopic(QStringLiteral("Dos.pre"),
                        {{nbsp, nbsp, nbsp, nbsp}, {space, space, space, space}});
    h.random.queuePosition(1);
    h.random.queuePosition(1);
    expectChooser(h, QStringLiteral("Dos.pre"));
    h.main->MenSes->trigger();
    // Question and answers share one text, so the four boxes must be equal wherever the correct
    // answer is placed.
    QCOMPARE(boxTexts(*h.main), QStringList(4, field(nbsp)));
    expectFeedback(h, rightText());
    clickBox(h, 0);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.main->Ses.NumPre, 2);
    // The two texts look the same on screen, so this holds only if the characters themselves were
    // replaced. A comparison that took the two kinds of space as equal could leave the old text in
    // a box.
    QCOMPARE(boxTexts(*h.main), QStringList(4, field(space)));
    pressEsc(h);
}

void TestSessionFlow::topicThatShrinksShowsItsLastQuestionOnceMore() {
    // The topic is replaced by a shorter one while its third question is on screen: the
    // draw holds the record number to the new length, so the new last question comes once
    // more, and the draw after it ends the session.
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Cuatro.pre"), 4);
    h.random.fallback = 0.0; // the correct answer always on top
    expectChooser(h, QStringLiteral("Cuatro.pre"));
    h.main->MenSes->trigger();
    for (int i = 0; i < 2; ++i) {
        expectFeedback(h, rightText());
        clickBox(h, 0);
    }
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.main->Ses.NumPre, 3);
    QCOMPARE(boxTexts(*h.main), numberedOnScreen(3, 1));
    // Question 3 is on screen and the next draw would ask for record 4. With 2 records left, the
    // number is held to 2.
    h.folder.writeNumberedTopic(QStringLiteral("Cuatro.pre"), 2);
    expectFeedback(h, rightText());
    clickBox(h, 0);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.main->Ses.NumPre, 2);
    QCOMPARE(boxTexts(*h.main), numberedOnScreen(2, 1));
    expectFeedback(h, rightText());
    expectEnd(h);
    clickBox(h, 0);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(idleViewProblems(*h.main), QString());
    // Questions 1, 2 and 3, question 2 once more, and the empty draw that ends the session.
    QCOMPARE(h.arch.NuSac, 5);
}

void TestSessionFlow::soundFilesAreFoundInAnyLetterCase_data() {
    QTest::addColumn<QStringList>("stored"); // the wave files in the program folder
    QTest::addColumn<QStringList>("played"); // right answer, then wrong answer
    QTest::newRow("exact names") << QStringList{"Trasvel1.wav", "Trasvel2.wav"}
                                 << QStringList{"Trasvel1.wav", "Trasvel2.wav"};
    QTest::newRow("other letter case") << QStringList{"trasvel1.wav", "TRASVEL2.WAV"}
                                       << QStringList{"trasvel1.wav", "TRASVEL2.WAV"};
    // Two files compete for the first sound and one for the second. The row needs a file system
    // that tells letter case apart, or the first two names would be the same file.
    QTest::newRow("the exact name wins")
        << QStringList{"trasvel1.wav", "Trasvel1.wav", "TRASVEL2.wav"}
        << QStringList{"Trasvel1.wav", "TRASVEL2.wav"};
    // Missing: the name as written, which the player leaves silent.
    QTest::newRow("missing") << QStringList{} << QStringList{"Trasvel1.wav", "Trasvel2.wav"};
}

void TestSessionFlow::soundFilesAreFoundInAnyLetterCase() {
    QFETCH(QStringList, stored);
    QFETCH(QStringList, played);
    Harness h;
    QVERIFY(h.start());
    for (const QString& name : stored)
        h.folder.writeBytes(name, QByteArray("RIFF"));
    // Two questions, one answered right and one wrong, so each of the two sounds is looked up and
    // played once.
    h.folder.writeNumberedTopic(QStringLiteral("Dos.pre"), 2);
    runSession(h, QStringLiteral("Dos.pre"), QStringLiteral("RW"), false);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.sound.calls,
             QStringList(
                 {QStringLiteral("stop"), QStringLiteral("play ") + h.arch.RutaApp + played[0],
                  QStringLiteral("stop"), QStringLiteral("play ") + h.arch.RutaApp + played[1]}));
}

// The sounds are looked up, and readied, when a session or a repetition starts; an answer
// plays them without listing the folder, which may hold thousands of files.
void TestSessionFlow::answersDoNotListTheProgramFolder() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeBytes(QStringLiteral("trasvel1.wav"), QByteArray("RIFF")); // another case
    h.folder.writeNumberedTopic(QStringLiteral("Cuatro.pre"), 4);            // no wrong sound
    h.random.fallback = 0.0;                                                 // position 1
    expectChooser(h, QStringLiteral("Cuatro.pre"));
    h.main->MenSes->trigger();
    // Starting the session may list the folder. The count is taken after that, so that what the
    // answers add can be told apart.
    const int afterStart = h.files.listCalls;
    // Both sounds are readied as the session starts, so that the first answer's starts at
    // once; nothing is heard yet.
    const QStringList sounds{h.arch.RutaApp + QStringLiteral("trasvel1.wav"),
                             h.arch.RutaApp + QStringLiteral("Trasvel2.wav")};
    // One request holding both names, right sound first. The wrong one has no file and appears
    // under the name as written.
    QCOMPARE(h.sound.prepared, QList<QStringList>{sounds});
    QCOMPARE(h.sound.calls, QStringList());
    const QString right = QStringLiteral("play ") + h.arch.RutaApp + QStringLiteral("trasvel1.wav");
    const QString wrong = QStringLiteral("play ") + h.arch.RutaApp + QStringLiteral("Trasvel2.wav");
    for (const QChar answer : QStringLiteral("RWWR")) {
        expectFeedback(h, answer == QLatin1Char('R') ? rightText() : wrongText(1));
        // Asked before the click, because the click itself changes NumPre. Question 4 is the last
        // one, so its feedback is followed by the end dialog.
        if (h.main->Ses.NumPre == 4)
            expectEnd(h);
        clickBox(h, answer == QLatin1Char('R') ? 0 : 1);
        QCOMPARE(h.files.listCalls, afterStart);
    }
    QCOMPARE(h.sound.calls.filter(QStringLiteral("play ")),
             QStringList({right, wrong, wrong, right}));

    // A repetition looks them up again as it starts, then not for its answers.
    h.sound.calls.clear();
    h.main->MenRepFal->trigger();
    const int afterRepetition = h.files.listCalls;
    // A second request with the same two names. The outer parentheses keep the comma inside the
    // braces from splitting the macro's arguments.
    QCOMPARE(h.sound.prepared, (QList<QStringList>{sounds, sounds}));
    expectFeedback(h, rightText());
    clickBox(h, 0);
    QCOMPARE(h.files.listCalls, afterRepetition);
    // The session failed questions 2 and 3, so the repetition has two answers and ends after this
    // one.
    expectFeedback(h, wrongText(1));
    expectEnd(h);
    clickBox(h, 1);
    QCOMPARE(h.files.listCalls, afterRepetition);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.sound.calls.filter(QStringLiteral("play ")), QStringList({right, wrong}));
}

// Supplies main(), which creates the application object that widgets need and runs the tests. The
// moc output is included below because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_MAIN(TestSessionFlow)
#include "test_session_flow.moc"
