// The sitting's widgets on Qt's offscreen platform, on a clock of the test's: the keys that
// answer, change, clear and flag, the sheet, the countdown with its warnings and the hand-in
// at 0, "Entregar" asking once, the correction, the offer of a sitting taken up again, the
// names a screen reader reads, nothing said of right or wrong before the hand-in, and the
// room it needs. TRASVELO_SITTING_SHOTS=FOLDER keeps pictures of the pages there.
#include "fakes.h"

#include "study/exam_sitting.h"
#include "study_window/answer_button.h"
#include "study_window/answer_sheet.h"
#include "study_window/exam_sitting_view.h"
#include "study_window/screen_reader_notice.h"
#include "study_window/sitting_texts.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using namespace trasvelo;
using namespace trasvelo::study;
using trasvelo::testing::FakeJournalClock;

namespace {

constexpr qint64 Start = 1'730'000'000'000;
constexpr qint64 Minute = 60'000;

// A paper written by hand: `n` questions "Pregunta n?", of two topics in turn, whose
// answers show as "uno n", "dos n" and "tres n" from A to C whatever the seed; the seed's
// order of the answers decides which of them is the right one (rightPlace).
ExamPaper handMade(int n, quint64 seed = 7, qint64 allowedMs = 6 * Minute) {
    ExamPaper p;
    p.topics = {QStringLiteral("Historia.pre"), QStringLiteral("Geografía.pre")};
    p.seed = seed;
    p.penalty = {1, 2};
    p.allowedMs = allowedMs;
    const std::vector<AnswerOrder> orders = answerOrders(seed, n);
    for (int q = 0; q < n; ++q) {
        ExamQuestion e;
        e.topic = q % 2;
        e.record = q / 2 + 1;
        e.identity = 1000 + q;
        e.text = QStringLiteral("Pregunta %1?").arg(q + 1);
        const QString shown[] = {QStringLiteral("uno %1").arg(q + 1),
                                 QStringLiteral("dos %1").arg(q + 1),
                                 QStringLiteral("tres %1").arg(q + 1)};
        for (int place = 1; place <= 3; ++place)
            e.fields[size_t(orders[size_t(q)][size_t(place - 1)])] = shown[place - 1];
        if (q % 2)
            e.explanation = QStringLiteral("Véase el artículo %1.").arg(q + 1);
        p.questions.push_back(e);
    }
    return p;
}

// Where the right answer of a question of handMade's paper stands, 1 to 3.
int rightPlace(quint64 seed, int question) {
    const AnswerOrder o = answerOrders(seed, question + 1)[size_t(question)];
    return int(std::find(o.begin(), o.end(), ChosenAnswer::Right) - o.begin()) + 1;
}

// A sitting on screen, on a clock of the test's, its window active.
struct Scene {
    explicit Scene(ExamPaper paper)
        : clock(Start, 60),
          sitting(std::make_unique<ExamSitting>(std::move(paper), clock, recorder)) {
        show();
    }
    Scene(ExamPaper paper, const std::vector<SittingEvent>& events) : clock(Start, 60) {
        sitting = ExamSitting::takenUp(std::move(paper), events, clock, recorder);
        show();
    }
    void show() {
        view = std::make_unique<ExamSittingView>(*sitting);
        view->resize(800, 600);
        view->show();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
    }
    // Presses a key where the focus is, as the keyboard does.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        if (QApplication::activeWindow() != view.get()) {
            QApplication::setActiveWindow(view.get());
            QVERIFY(QTest::qWaitForWindowActive(view.get()));
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view.get();
        QTest::keyClick(target, key, modifiers);
        // A button's access key presses it as a click does, drawn pressed for a tenth of a
        // second first.
        if (modifiers & Qt::AltModifier)
            QTest::qWait(150);
    }
    QString focusName() const {
        QWidget* f = QApplication::focusWidget();
        return f ? f->accessibleName() : QString();
    }
    void shot(const QString& name) const {
        const QString folder = qEnvironmentVariable("TRASVELO_SITTING_SHOTS");
        if (!folder.isEmpty())
            view->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    FakeJournalClock clock;
    MemorySittingRecorder recorder;
    std::unique_ptr<ExamSitting> sitting;
    std::unique_ptr<ExamSittingView> view;
};

QAccessibleInterface* accessible(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

} // namespace

class TestSittingView : public QObject {
    Q_OBJECT
  private slots:
    void texts_data();
    void texts();
    void keysChoose_data();
    void keysChoose();
    void changeAndClear();
    void flagAndMoves();
    void sheetGoesToAnyQuestion();
    void tabVisitsTheSitting();
    void namesForTheScreenReader();
    void nothingSaidBeforeHandIn();
    void clockWarnsAndRunsOut();
    void handInAsksOnce();
    void correctionShowsEverything();
    void takenUpOffersToGoOn();
    void fitsIn800By600();
};

void TestSittingView::texts_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::newRow("clock") << clockText(39 * Minute + 12'000) << "39:12";
    QTest::newRow("clock, seconds rounded up") << clockText(59'001) << "1:00";
    QTest::newRow("clock, an hour and more") << clockText(65 * Minute + 3'000) << "1:05:03";
    QTest::newRow("clock run out") << clockText(-5) << "0:00";
    QTest::newRow("words") << durationWords(65 * Minute + 3'000)
                           << "1 hora, 5 minutos y 3 segundos";
    QTest::newRow("words, one minute") << durationWords(Minute) << "1 minuto";
    QTest::newRow("words, nothing") << durationWords(0) << "0 segundos";
    QTest::newRow("words, nearest second") << durationWords(12'499) << "12 segundos";
    QTest::newRow("words, time left rounded up") << durationWords(12'001, true) << "13 segundos";
    QTest::newRow("warning") << warningText(10) << "Quedan 10 minutos.";
    QTest::newRow("last warning") << warningText(1) << "Queda 1 minuto.";
    QTest::newRow("hand-in question")
        << handInQuestion(3, 2) << "¿Entregar el examen? En blanco: 3. Marcadas: 2.";
    QTest::newRow("keys") << answerKeys(2) << "Teclas B, 2 o F3";
    QTest::newRow("heading") << questionHeading(2, 40, true) << "Pregunta 3 de 40, marcada";
    QTest::newRow("sheet, blank") << sheetText(11, 0) << "12";
    QTest::newRow("sheet, answered") << sheetText(11, 2) << "12 B";
    QTest::newRow("sheet said, blank") << sheetSpoken(11, 0, false) << "Pregunta 12: en blanco";
    QTest::newRow("sheet said") << sheetSpoken(11, 3, true) << "Pregunta 12: C, marcada";
}

void TestSittingView::texts() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestSittingView::keysChoose_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("focusOn"); // where the focus is before the key
    const struct {
        Qt::Key key;
        int place;
        const char* name;
    } keys[] = {{Qt::Key_A, 1, "A"},   {Qt::Key_B, 2, "B"},   {Qt::Key_C, 3, "C"},
                {Qt::Key_1, 1, "1"},   {Qt::Key_2, 2, "2"},   {Qt::Key_3, 3, "3"},
                {Qt::Key_F2, 1, "F2"}, {Qt::Key_F3, 2, "F3"}, {Qt::Key_F4, 3, "F4"}};
    for (const auto& k : keys)
        for (const char* focus : {"question", "sheet", "button"})
            QTest::addRow("%s on the %s", k.name, focus) << int(k.key) << k.place << focus;
}

// Every key of an answer chooses it, wherever the focus is on the page (the sheet takes no
// letters or numbers for itself), and the focus goes to the answer chosen.
void TestSittingView::keysChoose() {
    QFETCH(int, key);
    QFETCH(int, place);
    QFETCH(QString, focusOn);
    Scene s(handMade(4));
    ExamSittingView& v = *s.view;
    QWidget* focus = focusOn == "question" ? static_cast<QWidget*>(v.questionText())
                     : focusOn == "sheet"  ? static_cast<QWidget*>(v.sheet())
                                           : static_cast<QWidget*>(v.flagButton());
    focus->setFocus();
    QCOMPARE(QApplication::focusWidget(), focus);
    s.press(Qt::Key(key));
    QCOMPARE(s.sitting->current(), 0);
    QCOMPARE(s.sitting->chosen(0), place);
    for (int p = 1; p <= 3; ++p)
        QCOMPARE(v.answer(p)->isChecked(), p == place);
    QCOMPARE(QApplication::focusWidget(), v.answer(place));
    QCOMPARE(v.sheet()->model()->index(0, 0).data().toString(),
             QStringLiteral("1 %1").arg(letterOf(place)));
}

// An answer changed by key and by click, and cleared by Supr and Retroceso (a blank, said to
// the screen reader); "Dejar en blanco" is there only for an answered question.
void TestSittingView::changeAndClear() {
    Scene s(handMade(4));
    ExamSittingView& v = *s.view;
    QVERIFY(!v.blankButton()->isEnabled());
    s.press(Qt::Key_A);
    QVERIFY(v.blankButton()->isEnabled());
    s.press(Qt::Key_C);
    QCOMPARE(s.sitting->chosen(0), 3);
    QTest::mouseClick(v.answer(2), Qt::LeftButton, {},
                      v.answer(2)->rect().bottomRight() - QPoint(3, 3));
    QCOMPARE(s.sitting->chosen(0), 2);
    QVERIFY(v.answer(2)->isChecked() && !v.answer(3)->isChecked());
    // A click on the answer already chosen leaves it chosen.
    QTest::mouseClick(v.answer(2), Qt::LeftButton);
    QCOMPARE(s.sitting->chosen(0), 2);
    QVERIFY(v.answer(2)->isChecked());
    s.press(Qt::Key_Delete);
    QCOMPARE(s.sitting->chosen(0), 0);
    for (int p = 1; p <= 3; ++p)
        QVERIFY(!v.answer(p)->isChecked());
    QCOMPARE(v.notice()->text(), QStringLiteral("Pregunta 1 en blanco."));
    QVERIFY(!v.blankButton()->isEnabled());
    s.press(Qt::Key_3);
    s.press(Qt::Key_Backspace);
    QCOMPARE(s.sitting->chosen(0), 0);
    QCOMPARE(v.sheet()->model()->index(0, 0).data().toString(), QStringLiteral("1"));
    QCOMPARE(s.recorder.events.size(), size_t(6));
}

// "Marcar" by M (and its button), the heading and the sheet showing it; AvPág and RePág
// move on and back, the question's words and answers following, the focus on the question.
void TestSittingView::flagAndMoves() {
    Scene s(handMade(3));
    ExamSittingView& v = *s.view;
    QVERIFY(v.questionText()->hasFocus());
    QCOMPARE(v.questionText()->text(), QStringLiteral("Pregunta 1?"));
    s.press(Qt::Key_M);
    QVERIFY(s.sitting->flagged(0));
    QCOMPARE(v.flagButton()->text(), QStringLiteral("Desmarcar (M)"));
    QCOMPARE(v.notice()->text(), QStringLiteral("Pregunta 1 marcada."));
    QCOMPARE(v.questionText()->accessibleName(),
             QStringLiteral("Pregunta 1 de 3, marcada: Pregunta 1?"));
    QCOMPARE(v.sheet()->model()->index(0, 0).data().toString(), QStringLiteral("1"));
    QVERIFY(v.sheet()->model()->index(0, 0).data(SheetModel::FlaggedRole).toBool());
    s.press(Qt::Key_PageUp); // nothing before the first
    QCOMPARE(s.sitting->current(), 0);
    s.press(Qt::Key_PageDown);
    QCOMPARE(s.sitting->current(), 1);
    QCOMPARE(v.questionText()->text(), QStringLiteral("Pregunta 2?"));
    QCOMPARE(v.answer(3)->words(), QStringLiteral("C)  tres 2"));
    QCOMPARE(v.flagButton()->text(), QStringLiteral("Marcar (M)"));
    QVERIFY(v.questionText()->hasFocus());
    s.press(Qt::Key_B);
    s.press(Qt::Key_PageDown);
    s.press(Qt::Key_PageDown); // nothing after the last
    QCOMPARE(s.sitting->current(), 2);
    QVERIFY(!v.flagButton()->isDown());
    QTest::mouseClick(v.flagButton(), Qt::LeftButton);
    QVERIFY(s.sitting->flagged(2));
    s.press(Qt::Key_M);
    QVERIFY(!s.sitting->flagged(2));
    QCOMPARE(v.notice()->text(), QStringLiteral("Pregunta 3 desmarcada."));
    s.press(Qt::Key_PageUp);
    QCOMPARE(s.sitting->current(), 1);
    QVERIFY(v.answer(2)->isChecked());
    s.shot(QStringLiteral("pregunta"));
}

// The sheet shows every question's state and goes to any of them by the arrows and Enter, or
// by a click; a number typed on it answers, it does not search.
void TestSittingView::sheetGoesToAnyQuestion() {
    Scene s(handMade(12));
    ExamSittingView& v = *s.view;
    s.press(Qt::Key_C);
    s.press(Qt::Key_M);
    v.sheet()->setFocus();
    s.press(Qt::Key_Right);
    s.press(Qt::Key_Right);
    QCOMPARE(s.sitting->current(), 0); // the arrows only move along the sheet
    s.press(Qt::Key_Return);
    QCOMPARE(s.sitting->current(), 2);
    QVERIFY(v.questionText()->hasFocus());
    QCOMPARE(v.questionText()->text(), QStringLiteral("Pregunta 3?"));
    QAbstractItemModel* m = v.sheet()->model();
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("1 C"));
    QVERIFY(m->index(0, 0).data(SheetModel::FlaggedRole).toBool());
    QVERIFY(m->index(0, 0).data(SheetModel::AnsweredRole).toBool());
    QVERIFY(!m->index(1, 0).data(SheetModel::AnsweredRole).toBool());
    QCOMPARE(m->index(0, 0).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Pregunta 1: C, marcada"));
    QCOMPARE(m->index(2, 0).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Pregunta 3: en blanco"));
    QVERIFY(m->index(2, 0).data(SheetModel::OnScreenRole).toBool());
    QVERIFY(!m->index(0, 0).data(SheetModel::OnScreenRole).toBool());
    v.sheet()->setFocus();
    s.press(Qt::Key_2);
    QCOMPARE(s.sitting->chosen(2), 2);
    QCOMPARE(s.sitting->current(), 2);
    // Nor does any other number or letter search it: the cursor stays.
    v.sheet()->setFocus();
    const QModelIndex cursor = v.sheet()->currentIndex();
    s.press(Qt::Key_9);
    s.press(Qt::Key_D);
    QCOMPARE(v.sheet()->currentIndex(), cursor);
    const QRect box = v.sheet()->visualRect(m->index(10, 0));
    QTest::mouseClick(v.sheet()->viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(s.sitting->current(), 10);
    QCOMPARE(m->rowCount(), 12);
}

// Tab goes round the question, its answers, the moves, the sheet and "Entregar".
void TestSittingView::tabVisitsTheSitting() {
    Scene s(handMade(3));
    ExamSittingView& v = *s.view;
    s.press(Qt::Key_A); // so that "Dejar en blanco" can be used
    v.questionText()->setFocus();
    QStringList visited;
    for (int i = 0; i < 8; ++i) {
        QWidget* f = QApplication::focusWidget();
        QVERIFY(f);
        auto* b = qobject_cast<QPushButton*>(f);
        visited << (b && b->accessibleName().isEmpty() ? b->text()
                                                       : f->accessibleName().section(':', 0, 0));
        s.press(Qt::Key_Tab);
    }
    // The focus is drawn on the question and on an answer, which the style would not draw
    // before a Tab.
    for (QWidget* w :
         {static_cast<QWidget*>(v.questionText()), static_cast<QWidget*>(v.answer(1))}) {
        w->setFocus();
        const QImage focused = w->grab().toImage();
        v.sheet()->setFocus();
        QVERIFY(w->grab().toImage() != focused);
    }
    // "Anterior" is not there on the first question; the answers are one stop, the one
    // chosen, as radio buttons are (the arrows go from one to the next).
    QCOMPARE(visited, (QStringList{"Pregunta 1 de 3", "A", "Siguiente (AvPág)",
                                   "Dejar en blanco (Supr)", "Marcar (M)", "Hoja de respuestas",
                                   "Entregar el examen", "Pregunta 1 de 3"}));
}

// What a screen reader reads: the question with its place, each answer with its keys and
// whether it is chosen, the clock, the sheet's boxes, and a notice as a notification.
void TestSittingView::namesForTheScreenReader() {
    Scene s(handMade(3));
    ExamSittingView& v = *s.view;
    QAccessibleInterface* q = accessible(v.questionText());
    QCOMPARE(q->text(QAccessible::Name), QStringLiteral("Pregunta 1 de 3: Pregunta 1?"));
    QVERIFY(q->text(QAccessible::Description).contains(QStringLiteral("Responda con A, B o C")));
    QVERIFY(q->state().focusable && q->state().focused);
    for (int p = 1; p <= 3; ++p) {
        QAccessibleInterface* a = accessible(v.answer(p));
        QCOMPARE(a->role(), QAccessible::RadioButton);
        QCOMPARE(
            a->text(QAccessible::Name),
            QStringLiteral("%1: %2 1").arg(letterOf(p), QStringList{"uno", "dos", "tres"}[p - 1]));
        QCOMPARE(a->text(QAccessible::Description), answerKeys(p));
        QVERIFY(!a->state().checked);
    }
    s.press(Qt::Key_F3);
    QVERIFY(accessible(v.answer(2))->state().checked);
    QVERIFY(accessible(v.answer(2))->state().focused);
    QCOMPARE(accessible(v.clock())->text(QAccessible::Name),
             QStringLiteral("Tiempo restante: 6 minutos"));
    QCOMPARE(v.clock()->text(), QStringLiteral("6:00"));
    s.clock.advance(61'500);
    v.tick();
    QCOMPARE(accessible(v.clock())->text(QAccessible::Name),
             QStringLiteral("Tiempo restante: 4 minutos y 59 segundos"));
    QAccessibleInterface* sheet = accessible(v.sheet());
    QCOMPARE(sheet->role(), QAccessible::List);
    QCOMPARE(sheet->text(QAccessible::Name), QStringLiteral("Hoja de respuestas"));
    QCOMPARE(sheet->childCount(), 3);
    QCOMPARE(sheet->child(0)->text(QAccessible::Name), QStringLiteral("Pregunta 1: B"));
    QCOMPARE(sheet->child(1)->text(QAccessible::Name), QStringLiteral("Pregunta 2: en blanco"));
    s.press(Qt::Key_T);
    QAccessibleInterface* n = accessible(v.notice()->words());
    QCOMPARE(n->role(), QAccessible::Notification);
    QCOMPARE(n->text(QAccessible::Name), QStringLiteral("Quedan 4 minutos y 59 segundos."));
    QVERIFY(v.notice()->words()->isVisible());
    // A second announcement is a new notification, so that it is said again; the first is
    // gone, not hidden.
    QPointer<QLabel> first = v.notice()->words();
    s.clock.advance(30'000);
    s.press(Qt::Key_T);
    QVERIFY(first.isNull());
    QVERIFY(v.notice()->words() && v.notice()->words()->isVisible());
    QCOMPARE(v.notice()->text(), QStringLiteral("Quedan 4 minutos y 29 segundos."));
    QCOMPARE(v.notice()->findChildren<QLabel*>().size(), 1);
}

// Before the hand-in the window is the same whether the answer chosen is right or wrong:
// two papers that show the same words, one with the right answer where the other has a
// wrong one, answered in the same places, look and read alike to the last pixel and name.
void TestSittingView::nothingSaidBeforeHandIn() {
    const quint64 seedA = 7;
    quint64 seedB = 8;
    while (rightPlace(seedB, 0) == rightPlace(seedA, 0))
        ++seedB;
    const int place = rightPlace(seedA, 0); // right in A, wrong in B
    const auto dump = [](Scene& s) {
        QStringList out;
        for (QWidget* w : s.view->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            QAccessibleInterface* a = accessible(w);
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(w->metaObject()->className(),
                            a ? a->text(QAccessible::Name) : QString(),
                            a ? a->text(QAccessible::Description) : QString(),
                            a ? a->text(QAccessible::Value) : QString(),
                            QString::number(a ? a->state().checked : 0));
        }
        QAbstractItemModel* m = s.view->sheet()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int role :
                 {int(Qt::DisplayRole), int(Qt::AccessibleTextRole), int(SheetModel::FlaggedRole),
                  int(SheetModel::AnsweredRole), int(SheetModel::OnScreenRole)})
                out << m->index(r, 0).data(role).toString();
        return out;
    };
    Scene a(handMade(4, seedA));
    Scene b(handMade(4, seedB));
    QCOMPARE(a.sitting->answerText(0, place), b.sitting->answerText(0, place));
    for (Scene* s : {&a, &b}) {
        s->press(Qt::Key(Qt::Key_A + place - 1));
        s->press(Qt::Key_PageDown);
        s->press(Qt::Key_A);
        s->press(Qt::Key_PageUp);
        s->press(Qt::Key_T);
        s->view->tick();
    }
    QCOMPARE(a.sitting->chosen(0), place);
    QCOMPARE(dump(a), dump(b));
    const auto picture = [](Scene& s) {
        QApplication::setActiveWindow(s.view.get()); // an inactive window is drawn paler
        return s.view->grab().toImage();
    };
    QCOMPARE(picture(a), picture(b));
    // And after it they differ.
    a.press(Qt::Key_E, Qt::AltModifier);
    a.press(Qt::Key_A, Qt::AltModifier);
    b.press(Qt::Key_E, Qt::AltModifier);
    b.press(Qt::Key_A, Qt::AltModifier);
    QVERIFY(a.view->correctionSummary()->text() != b.view->correctionSummary()->text());
}

// The countdown follows the clock; the screen reader is told at 10, 5 and 1 minutes left;
// at 0 the exam is handed in as it stands, said, and corrected.
void TestSittingView::clockWarnsAndRunsOut() {
    Scene s(handMade(3, 7, 12 * Minute));
    ExamSittingView& v = *s.view;
    QSignalSpy corrected(&v, &ExamSittingView::corrected);
    QCOMPARE(v.clock()->text(), QStringLiteral("12:00"));
    s.clock.advance(1'500);
    v.tick();
    QCOMPARE(v.clock()->text(), QStringLiteral("11:59"));
    QCOMPARE(v.notice()->text(), QString());
    s.press(Qt::Key_B);
    QStringList heard, clocks;
    for (int second = 2; second <= 12 * 60 && s.sitting->state() == ExamSitting::State::Running;
         ++second) {
        s.clock.now = Start + second * 1000;
        const QString before = v.notice()->text();
        v.tick();
        if (v.notice()->text() != before) {
            heard << v.notice()->text();
            clocks << v.clock()->text();
        }
    }
    QCOMPARE(heard.mid(0, 3),
             (QStringList{"Quedan 10 minutos.", "Quedan 5 minutos.", "Queda 1 minuto."}));
    QCOMPARE(clocks.mid(0, 3), (QStringList{"10:00", "5:00", "1:00"}));
    QCOMPARE(heard.size(), 4);
    QCOMPARE(heard[3], QStringLiteral("Se acabó el tiempo: el examen se ha entregado como "
                                      "estaba. Nota: %1 sobre 10.")
                           .arg(scoreText(s.sitting->correction()->hundredths)));
    QCOMPARE(s.sitting->correction()->handIn, HandIn::TimeUp);
    QCOMPARE(v.pages()->currentWidget(), v.correctionView());
    QVERIFY(v.correctionSummary()->hasFocus());
    QCOMPARE(corrected.count(), 1);
    // The keys of the questions are nothing now.
    s.press(Qt::Key_C);
    QCOMPARE(s.sitting->chosen(0), 2);
}

// "Entregar" asks once, with the blanks and the flagged; Esc (or "Seguir con el examen")
// goes back to the exam, which goes on; "Entregar ahora" hands it in.
void TestSittingView::handInAsksOnce() {
    Scene s(handMade(4));
    ExamSittingView& v = *s.view;
    s.press(Qt::Key_A);
    s.press(Qt::Key_M);
    s.press(Qt::Key_PageDown);
    s.press(Qt::Key_M);
    s.press(Qt::Key_E, Qt::AltModifier);
    QVERIFY(v.handInBar()->isVisible());
    const QString asked = QStringLiteral("¿Entregar el examen? En blanco: 3. Marcadas: 2.");
    QCOMPARE(v.handInBar()->findChild<QLabel*>()->text(), asked);
    QCOMPARE(v.notice()->text(), asked);
    QVERIFY(v.keepSittingButton()->hasFocus()); // the safe answer first
    QCOMPARE(v.keepSittingButton()->accessibleDescription(), asked);
    s.shot(QStringLiteral("entregar"));
    s.press(Qt::Key_Escape);
    QVERIFY(!v.handInBar()->isVisible());
    QCOMPARE(s.sitting->state(), ExamSitting::State::Running);
    QVERIFY(v.questionText()->hasFocus());
    s.press(Qt::Key_C); // the exam goes on
    QCOMPARE(s.sitting->chosen(1), 3);
    QTest::mouseClick(v.handInButton(), Qt::LeftButton);
    QCOMPARE(v.handInBar()->findChild<QLabel*>()->text(),
             QStringLiteral("¿Entregar el examen? En blanco: 2. Marcadas: 2."));
    s.press(Qt::Key_Return); // on "Seguir con el examen"
    QVERIFY(!v.handInBar()->isVisible());
    QCOMPARE(s.sitting->state(), ExamSitting::State::Running);
    s.clock.advance(90'000);
    s.press(Qt::Key_E, Qt::AltModifier);
    s.press(Qt::Key_A, Qt::AltModifier);
    QCOMPARE(s.sitting->state(), ExamSitting::State::HandedIn);
    QCOMPARE(s.sitting->correction()->handIn, HandIn::Student);
    QCOMPARE(s.sitting->correction()->usedMs, 90'000);
    QCOMPARE(v.pages()->currentWidget(), v.correctionView());
    QVERIFY(v.notice()->text().startsWith(QStringLiteral("Examen entregado. Nota: ")));
}

// The correction: the score and its figures first (with the focus), then by topic, and
// every question with the answer chosen, the right one, and the explanation when there is one.
void TestSittingView::correctionShowsEverything() {
    Scene s(handMade(4));
    ExamSittingView& v = *s.view;
    const auto wrongPlace = [](int q) { return rightPlace(7, q) % 3 + 1; };
    // 1 right, 2 wrong, 3 blank, 4 right.
    s.press(Qt::Key(Qt::Key_A + rightPlace(7, 0) - 1));
    s.press(Qt::Key_PageDown);
    s.press(Qt::Key(Qt::Key_A + wrongPlace(1) - 1));
    s.press(Qt::Key_PageDown);
    s.press(Qt::Key_PageDown);
    s.press(Qt::Key(Qt::Key_A + rightPlace(7, 3) - 1));
    s.clock.advance(2 * Minute + 30'000);
    s.press(Qt::Key_E, Qt::AltModifier);
    s.press(Qt::Key_A, Qt::AltModifier);
    QVERIFY(v.correctionSummary()->hasFocus());
    // (2 − 1/2) of 4: 3,75.
    QCOMPARE(v.correctionSummary()->text(),
             QStringLiteral("Examen entregado. Nota: 3,75 sobre 10.\nNota: 3,75 sobre 10 (aciertos "
                            "menos 1/2 por fallo). Aciertos: 2. Fallos: 1. En blanco: 1. Tiempo "
                            "empleado: 2 minutos y 30 segundos de 6 minutos; 38 segundos por "
                            "pregunta."));
    const QString page = v.correctionPage()->toPlainText();
    QVERIFY2(page.startsWith(QStringLiteral("Semilla del sorteo: 7 (escrita en Simulacro, saca "
                                            "este mismo examen).")),
             qPrintable(page));
    const auto line = [](int q, int place) {
        return QStringLiteral("%1) %2 %3")
            .arg(letterOf(place), QStringList{"uno", "dos", "tres"}[place - 1])
            .arg(q + 1);
    };
    // By topic: right, wrong, blank.
    QVERIFY2(page.contains(QStringLiteral("Historia.pre\n1\n0\n1\nGeografía.pre\n1\n1\n0\n")),
             qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("1. acierto\nPregunta 1?\nSu respuesta: ") +
                          line(0, rightPlace(7, 0))));
    QVERIFY(page.contains(QStringLiteral("2. fallo\nPregunta 2?\nSu respuesta: ") +
                          line(1, wrongPlace(1)) + QStringLiteral("\nRespuesta correcta: ") +
                          line(1, rightPlace(7, 1)) +
                          QStringLiteral("\nExplicación: Véase el artículo 2.")));
    QVERIFY(page.contains(QStringLiteral("3. en blanco\nPregunta 3?\nSu respuesta: en blanco\n"
                                         "Respuesta correcta: ") +
                          line(2, rightPlace(7, 2)) +
                          QStringLiteral("\nHistoria.pre, pregunta 2.")));
    QVERIFY(page.contains(QStringLiteral("Explicación: Véase el artículo 4.")));
    QCOMPARE(page.count(QStringLiteral("Explicación")), 2);
    QVERIFY(!v.sittingPage()->isVisible());
    s.shot(QStringLiteral("correccion"));
}

// A sitting taken up again offers to go on, saying what it had; going on runs the clock
// from there. Or it is handed in as it stood.
void TestSittingView::takenUpOffersToGoOn() {
    std::vector<SittingEvent> events;
    {
        FakeJournalClock clock(Start, 60);
        MemorySittingRecorder recorder;
        ExamSitting s(handMade(4), clock, recorder);
        s.choose(2);
        clock.advance(100'000);
        s.goTo(2);
        s.choose(1);
        s.setFlag(true);
        events = recorder.events;
    }
    for (const bool goOn : {true, false}) {
        Scene s(handMade(4), events);
        ExamSittingView& v = *s.view;
        QCOMPARE(v.pages()->currentWidget(), v.offerPage());
        const QString offer = QStringLiteral("Hay un simulacro sin entregar: 2 de 4 preguntas "
                                             "respondidas; le quedan 4 minutos y 20 segundos.");
        QCOMPARE(v.offerPage()->findChild<QLabel*>()->text(), offer);
        QVERIFY(v.goOnButton()->hasFocus());
        QCOMPARE(v.goOnButton()->accessibleDescription(), offer);
        s.press(Qt::Key_A); // no answer key works here
        QCOMPARE(s.sitting->chosen(2), 1);
        s.clock.advance(Minute); // and the clock stands
        if (goOn) {
            s.press(Qt::Key_Return);
            QCOMPARE(v.pages()->currentWidget(), v.sittingPage());
            QCOMPARE(s.sitting->current(), 2);
            QCOMPARE(v.questionText()->text(), QStringLiteral("Pregunta 3?"));
            QVERIFY(v.answer(1)->isChecked());
            QCOMPARE(v.clock()->text(), QStringLiteral("4:20"));
            s.clock.advance(20'000);
            v.tick();
            QCOMPARE(v.clock()->text(), QStringLiteral("4:00"));
        } else {
            s.press(Qt::Key_E, Qt::AltModifier);
            QCOMPARE(v.pages()->currentWidget(), v.correctionView());
            QCOMPARE(s.sitting->correction()->handIn, HandIn::AsItStood);
            QVERIFY(v.correctionSummary()->text().startsWith(
                QStringLiteral("Examen entregado como estaba.")));
        }
    }
}

// At 800×600 every control is on screen with room for its words, the longest question and
// answers a topic can hold too (the question and its answers scroll); larger, it grows.
void TestSittingView::fitsIn800By600() {
    ExamPaper paper = handMade(40);
    const QString longest = QString(QStringLiteral("Palabra larga ")).repeated(43).left(600);
    for (ExamQuestion& q : paper.questions) {
        q.text = longest;
        for (QString& f : q.fields)
            f = longest;
    }
    Scene s(paper);
    ExamSittingView& v = *s.view;
    for (const QSize size : {QSize(800, 600), QSize(1600, 1200)}) {
        v.resize(size);
        QApplication::processEvents();
        QVERIFY(v.minimumSizeHint().width() <= 800 && v.minimumSizeHint().height() <= 600);
        QCOMPARE(v.size(), size);
        const QRect inside = v.rect();
        for (QWidget* w : std::initializer_list<QWidget*>{v.clock(), v.handInButton(), v.sheet(),
                                                          v.blankButton(), v.flagButton()}) {
            const QRect r(w->mapTo(&v, QPoint(0, 0)), w->size());
            QVERIFY2(inside.contains(r), qPrintable(w->accessibleName()));
            QVERIFY(w->width() >= w->minimumSizeHint().width());
        }
        for (auto* b : v.findChildren<QPushButton*>())
            if (b->isVisible())
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        // Each answer is as tall as its words need at its width.
        for (int p = 1; p <= 3; ++p)
            QVERIFY(v.answer(p)->height() >= v.answer(p)->heightForWidth(v.answer(p)->width()));
    }
    v.resize(800, 600);
    QApplication::processEvents();
    auto* area = v.findChild<QScrollArea*>();
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    s.shot(QStringLiteral("800x600"));
}

QTEST_MAIN(TestSittingView)
#include "test_sitting_view.moc"
