/*
 * Runs an exam sitting on screen through three stacked pages: the offer to take up an unfinished
 * one, the sitting itself and its correction. The ExamSitting holds the answers, flags, position
 * and time; this view passes it each action from buttons, keys, the sheet or the timer, then
 * redraws from what it says. Between the two, nearly every path asks ended(), because the sitting
 * may have been handed in meanwhile; once it has, the correction takes the screen and nothing more
 * is redrawn. start() picks the first page from the sitting's state.
 */
#include "study_window/exam_sitting_view.h"

#include "study/exam_sitting.h"
#include "study_window/answer_button.h"
#include "study_window/answer_sheet.h"
#include "study_window/question_text.h"
#include "study_window/screen_reader_notice.h"
#include "study_window/sitting_texts.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace trasvelo::study {

namespace {

// The text of a field on screen: a topic keeps its line breaks as CR LF.
QString onScreen(QString text) {
    // The pairs go first: with lone CRs replaced first, a CR LF would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

QPushButton* button(const QString& caption, const QString& description, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(true); // Intro presses the button with the focus, as Espacio does
    if (!description.isEmpty())
        b->setAccessibleDescription(description);
    return b;
}

// Tells the keys that addKeys() binds; a change there has to be made here too.
const QString QuestionHelp = QStringLiteral(
    "Responda con A, B o C (también 1, 2, 3 o F2, F3, F4). Supr la deja en blanco, M la "
    "marca, AvPág y RePág pasan a la siguiente y a la anterior, T dice el tiempo que queda.");

} // namespace

// The sitting is held by reference and must outlive the view. The pages come before addKeys(),
// whose shortcuts belong to the sitting's page, and the timer before start(), which may start it
// or, by showing the correction, stop it.
ExamSittingView::ExamSittingView(ExamSitting& sitting, QWidget* parent)
    : QWidget(parent), sitting_(sitting) {
    auto* root = new QVBoxLayout(this);
    notice_ = new ScreenReaderNotice(this);
    pages_ = new QStackedWidget(this);
    root->addWidget(notice_);
    root->addWidget(pages_, 1);
    buildOffer();
    buildSitting();
    buildCorrection();
    addKeys();

    // The style draws the focus of buttons and lists only in a window whose focus last moved
    // by Tab; here the keyboard is the way in, so it is always drawn.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal comes for the whole application, so only focus arriving inside this view
        // counts. The widget that has just got it is repainted, as it may have been drawn without
        // its focus before the attribute was set.
        if (now && isAncestorOf(now) && !window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            now->update();
        }
    });

    timer_ = new QTimer(this);
    timer_->setInterval(TickMs);
    connect(timer_, &QTimer::timeout, this, &ExamSittingView::tick);
    start();
}

// The text is left empty here; start() fills it from the sitting when there is something to offer.
void ExamSittingView::buildOffer() {
    offerPage_ = new QWidget(pages_);
    auto* layout = new QVBoxLayout(offerPage_);
    offerText_ = new QLabel(offerPage_);
    offerText_->setWordWrap(true);
    offerText_->setTextFormat(Qt::PlainText);
    goOn_ = button(QStringLiteral("&Seguir con el examen"), QString(), offerPage_);
    asItStands_ = button(QStringLiteral("&Entregarlo como está"), QString(), offerPage_);
    auto* row = new QHBoxLayout;
    row->addWidget(goOn_);
    row->addWidget(asItStands_);
    row->addStretch(1);
    layout->addWidget(offerText_);
    layout->addLayout(row);
    layout->addStretch(1);
    connect(goOn_, &QPushButton::clicked, this, &ExamSittingView::goOn);
    connect(asItStands_, &QPushButton::clicked, this, &ExamSittingView::handInAsItStands);
    pages_->addWidget(offerPage_);
}

void ExamSittingView::buildSitting() {
    sittingPage_ = new QWidget(pages_);
    auto* layout = new QVBoxLayout(sittingPage_);

    auto* top = new QHBoxLayout;
    heading_ = new QLabel(sittingPage_);
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    auto* clockCaption = new QLabel(QStringLiteral("Tiempo:"), sittingPage_);
    clock_ = new QLabel(sittingPage_);
    clock_->setFont(bold);
    clockCaption->setBuddy(clock_);
    handIn_ = button(QStringLiteral("&Entregar…"),
                     QStringLiteral("Entrega el examen; antes pregunta una vez"), sittingPage_);
    handIn_->setAccessibleName(QStringLiteral("Entregar el examen"));
    top->addWidget(heading_, 1);
    top->addWidget(clockCaption);
    top->addWidget(clock_);
    top->addSpacing(fontMetrics().averageCharWidth() * 2);
    top->addWidget(handIn_);
    layout->addLayout(top);

    // The question before handing in is a bar of the page and not a dialog, so the clock and the
    // keys go on while it waits. It stays hidden until askHandIn().
    handInBar_ = new QFrame(sittingPage_);
    handInBar_->setFrameShape(QFrame::StyledPanel);
    auto* bar = new QHBoxLayout(handInBar_);
    handInText_ = new QLabel(handInBar_);
    handInText_->setWordWrap(true);
    confirmHandIn_ = button(QStringLiteral("Entregar &ahora"), QString(), handInBar_);
    keepSitting_ = button(QStringLiteral("&Seguir con el examen"), QString(), handInBar_);
    bar->addWidget(handInText_, 1);
    bar->addWidget(confirmHandIn_);
    bar->addWidget(keepSitting_);
    handInBar_->hide();
    layout->addWidget(handInBar_);

    auto* body = new QHBoxLayout;
    questionArea_ = new QScrollArea(sittingPage_);
    // The paper takes the width of the area, so long answers wrap to it and the area scrolls down,
    // not sideways.
    questionArea_->setWidgetResizable(true);
    questionArea_->setFrameShape(QFrame::NoFrame);
    // Tab goes straight to the question and its answers, without a stop on the area around them.
    questionArea_->setFocusPolicy(Qt::NoFocus);
    auto* paper = new QWidget(questionArea_);
    auto* column = new QVBoxLayout(paper);
    questionText_ = new QuestionText(paper);
    questionText_->setAccessibleDescription(QuestionHelp);
    column->addWidget(questionText_);
    for (int p = 1; p <= 3; ++p) {
        auto* a = new AnswerButton(paper);
        a->setAccessibleDescription(answerKeys(p));
        answers_[size_t(p - 1)] = a;
        column->addWidget(a);
        // clicked comes from the user's press and not from setChecked(), so showing an answer with
        // setChosen() does not come back here as a new choice.
        connect(a, &QAbstractButton::clicked, this, [this, p] { choose(p); });
    }
    column->addStretch(1);
    questionArea_->setWidget(paper);

    auto* side = new QVBoxLayout;
    auto* sheetCaption = new QLabel(QStringLiteral("&Hoja de respuestas"), sittingPage_);
    sheet_ = new AnswerSheet(sittingPage_);
    model_ = new SheetModel(sitting_, sheet_);
    sheet_->setModel(model_);
    sheet_->fitBoxesTo(sitting_.count());
    sheet_->setAccessibleName(QStringLiteral("Hoja de respuestas"));
    sheet_->setAccessibleDescription(
        QStringLiteral("Las flechas recorren las preguntas; Intro va a la elegida"));
    sheetCaption->setBuddy(sheet_);
    side->addWidget(sheetCaption);
    side->addWidget(sheet_, 1);
    connect(sheet_, &AnswerSheet::questionChosen, this, &ExamSittingView::goTo);

    body->addWidget(questionArea_, 3);
    body->addLayout(side, 2);
    layout->addLayout(body, 1);

    auto* moves = new QHBoxLayout;
    previous_ = button(QStringLiteral("Anterior (RePág)"), QString(), sittingPage_);
    next_ = button(QStringLiteral("Siguiente (AvPág)"), QString(), sittingPage_);
    blank_ = button(QStringLiteral("Dejar en blanco (Supr)"),
                    QStringLiteral("Quita la respuesta elegida"), sittingPage_);
    flag_ = button(QStringLiteral("Marcar (M)"),
                   QStringLiteral("Marca la pregunta para volver a ella"), sittingPage_);
    moves->addWidget(previous_);
    moves->addWidget(next_);
    moves->addStretch(1);
    moves->addWidget(blank_);
    moves->addWidget(flag_);
    layout->addLayout(moves);

    connect(previous_, &QPushButton::clicked, this, [this] { goTo(sitting_.current() - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { goTo(sitting_.current() + 1); });
    connect(blank_, &QPushButton::clicked, this, &ExamSittingView::clearAnswer);
    connect(flag_, &QPushButton::clicked, this, &ExamSittingView::toggleFlag);
    connect(handIn_, &QPushButton::clicked, this, &ExamSittingView::askHandIn);
    connect(confirmHandIn_, &QPushButton::clicked, this, &ExamSittingView::handIn);
    connect(keepSitting_, &QPushButton::clicked, this, &ExamSittingView::keepSitting);

    // Without this Tab would follow the order in which the widgets were made, with the hand-in
    // button before the question. Here the question and its answers come first, then the moves,
    // the sheet and, last, the hand-in with its bar.
    setTabOrder(questionText_, answers_[0]);
    setTabOrder(answers_[0], answers_[1]);
    setTabOrder(answers_[1], answers_[2]);
    setTabOrder(answers_[2], previous_);
    setTabOrder(previous_, next_);
    setTabOrder(next_, blank_);
    setTabOrder(blank_, flag_);
    setTabOrder(flag_, sheet_);
    setTabOrder(sheet_, handIn_);
    setTabOrder(handIn_, confirmHandIn_);
    setTabOrder(confirmHandIn_, keepSitting_);
    pages_->addWidget(sittingPage_);
}

void ExamSittingView::buildCorrection() {
    correctionView_ = new QWidget(pages_);
    auto* layout = new QVBoxLayout(correctionView_);
    correctionSummary_ = new QuestionText(correctionView_);
    correctionPage_ = new QTextBrowser(correctionView_);
    correctionPage_->setAccessibleName(QStringLiteral("Corrección pregunta a pregunta"));
    // A link pressed would otherwise make the browser load it in place of the correction.
    correctionPage_->setOpenLinks(false);
    layout->addWidget(correctionSummary_);
    layout->addWidget(correctionPage_, 1);
    pages_->addWidget(correctionView_);
}

void ExamSittingView::addKeys() {
    // The keys of the questions work wherever the focus is on the sitting's page, the sheet
    // too; on the other pages they are nothing.
    const auto key = [this](const QKeySequence& k, auto&& action) {
        // A key must be bound only once on this page: with two active shortcuts for the same key
        // Qt reports it as ambiguous and neither action runs.
        auto* s = new QShortcut(k, sittingPage_);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, action);
    };
    const Qt::Key letters[] = {Qt::Key_A, Qt::Key_B, Qt::Key_C};
    const Qt::Key digits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
    const Qt::Key functions[] = {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4};
    // For p = 2 this binds B, 2 and F3, all to choose(2).
    for (int p = 1; p <= 3; ++p)
        for (Qt::Key k : {letters[p - 1], digits[p - 1], functions[p - 1]})
            key(QKeySequence(k), [this, p] { choose(p); });
    key(QKeySequence(Qt::Key_Delete), [this] { clearAnswer(); });
    key(QKeySequence(Qt::Key_Backspace), [this] { clearAnswer(); });
    key(QKeySequence(Qt::Key_M), [this] { toggleFlag(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { goTo(sitting_.current() + 1); });
    key(QKeySequence(Qt::Key_PageUp), [this] { goTo(sitting_.current() - 1); });
    key(QKeySequence(Qt::Key_T), [this] { sayTimeLeft(); });
    key(QKeySequence(Qt::Key_Escape), [this] {
        // Without the bar Escape does nothing; keepSitting() would move the focus to the question.
        if (handInBar_->isVisible())
            keepSitting();
    });
}

// A waiting sitting leaves the timer stopped until goOn(); a running one goes straight to its
// question; one already handed in shows its correction, without the announcement that ended()
// makes.
void ExamSittingView::start() {
    switch (sitting_.state()) {
    case ExamSitting::State::Waiting: {
        const QString offer =
            takenUpText(sitting_.answeredCount(), sitting_.count(), sitting_.remainingMs());
        offerText_->setText(offer);
        // The focus goes to the button and not to the label, so the offer is also the button's
        // description for a screen reader to tell.
        goOn_->setAccessibleDescription(offer);
        pages_->setCurrentWidget(offerPage_);
        goOn_->setFocus();
        break;
    }
    case ExamSitting::State::Running:
        pages_->setCurrentWidget(sittingPage_);
        showQuestion();
        showClock();
        timer_->start();
        break;
    case ExamSitting::State::HandedIn:
        showCorrection();
        break;
    }
}

// Called after an action has reached the sitting, or before one that only reads it. True means the
// sitting is handed in and the caller must stop, or it would redraw the question and pull the
// focus from the correction. The first call to find it so shows and announces the correction;
// later ones see that page already there and only return true, so corrected() is not emitted
// again.
bool ExamSittingView::ended() {
    if (sitting_.state() != ExamSitting::State::HandedIn)
        return false;
    if (pages_->currentWidget() != correctionView_) {
        showCorrection();
        notice_->announce(handedInText(*sitting_.correction()));
    }
    return true;
}

// Takes 1 to 3, the position as shown; the buttons' array counts from 0. The marks are drawn from
// the sitting and not from the position asked for, so they show what it recorded.
void ExamSittingView::choose(int position) {
    sitting_.choose(position);
    if (ended())
        return;
    showAnswers();
    model_->questionChanged(sitting_.current());
    // Answering by key moves the focus too, so that a screen reader tells the answer chosen.
    answers_[size_t(position - 1)]->setFocus();
}

void ExamSittingView::clearAnswer() {
    // Read before clearing: afterwards the question is blank in either case, and one that was
    // blank already is not announced.
    const bool had = sitting_.chosen(sitting_.current()) != 0;
    sitting_.clear();
    if (ended())
        return;
    showAnswers();
    model_->questionChanged(sitting_.current());
    if (had)
        notice_->announce(QStringLiteral("Pregunta %1 en blanco.").arg(sitting_.current() + 1));
}

void ExamSittingView::toggleFlag() {
    const int q = sitting_.current();
    sitting_.setFlag(!sitting_.flagged(q));
    if (ended())
        return;
    // The whole question is shown again and not just its answers, because the heading and the
    // button's caption tell the flag.
    showQuestion();
    model_->questionChanged(q);
    notice_->announce(sitting_.flagged(q) ? QStringLiteral("Pregunta %1 marcada.").arg(q + 1)
                                          : QStringLiteral("Pregunta %1 desmarcada.").arg(q + 1));
}

void ExamSittingView::goTo(int question) {
    // The keys come here even at the ends: on the last of 50 questions (48 + 1 = 49), AvPág asks
    // for 50, which is refused.
    if (question < 0 || question >= sitting_.count()) {
        ended(); // a look at the clock all the same
        return;
    }
    // Kept because two boxes change: the one left loses its bold and the one reached gains it.
    const int before = sitting_.current();
    sitting_.goTo(question);
    if (ended())
        return;
    showQuestion();
    model_->questionChanged(before);
    model_->questionChanged(question);
    questionText_->setFocus();
}

void ExamSittingView::askHandIn() {
    if (ended())
        return;
    const QString question = handInQuestion(sitting_.blankCount(), sitting_.flaggedCount());
    handInText_->setText(question);
    // Both buttons carry the question, so it is heard again on moving between them.
    keepSitting_->setAccessibleDescription(question);
    confirmHandIn_->setAccessibleDescription(question);
    handInBar_->show();
    // The safe answer first: a hand-in cannot be undone.
    keepSitting_->setFocus();
    notice_->announce(question);
}

// The bar goes in any case; the focus returns to the question only if the sitting is still open.
void ExamSittingView::keepSitting() {
    handInBar_->hide();
    if (!ended())
        questionText_->setFocus();
}

// The change of page is left to ended(), the same way out as when the time ends the sitting.
void ExamSittingView::handIn() {
    sitting_.handIn();
    ended();
}

void ExamSittingView::sayTimeLeft() {
    if (ended())
        return;
    const qint64 left = sitting_.remainingMs();
    notice_->announce(QStringLiteral("Quedan %1.").arg(durationWords(left, true)));
}

// When the sitting refuses to go on, ended() shows the correction if it has been handed in.
// Otherwise the question and the clock are filled before the timer starts, so the page does not
// wait for the first tick to show the time.
void ExamSittingView::goOn() {
    if (!sitting_.goOn()) {
        ended();
        return;
    }
    pages_->setCurrentWidget(sittingPage_);
    showQuestion();
    showClock();
    timer_->start();
    questionText_->setFocus();
}

void ExamSittingView::handInAsItStands() {
    sitting_.handInAsItStands();
    ended();
}

// The sitting looks at its time first and may come out handed in; ended() then stops the timer
// through showCorrection(), and a warning from that same tick is not spoken. A warning of 0 means
// there is none.
void ExamSittingView::tick() {
    const int warning = sitting_.tick();
    if (ended())
        return;
    showClock();
    if (warning)
        notice_->announce(warningText(warning));
}

void ExamSittingView::showQuestion() {
    const int q = sitting_.current();
    const QString heading = questionHeading(q, sitting_.count(), sitting_.flagged(q));
    heading_->setText(heading);
    // The texts are set only when the question changes; flagging the one on screen leaves them,
    // and the scroll position, as they were.
    if (q != shownQuestion_) {
        questionText_->setText(onScreen(sitting_.questionText(q)));
        for (int p = 1; p <= 3; ++p) {
            const QString words = onScreen(sitting_.answerText(q, p));
            answers_[size_t(p - 1)]->setWords(QStringLiteral("%1)  %2").arg(letterOf(p), words));
            answers_[size_t(p - 1)]->setAccessibleName(
                QStringLiteral("%1: %2").arg(letterOf(p), words));
        }
        shownQuestion_ = q;
        // Back to the top, as the question before may have been left scrolled down.
        questionArea_->ensureVisible(0, 0);
    }
    // Outside the block above because the heading changes with the flag, even on the same
    // question.
    questionText_->setAccessibleName(
        QStringLiteral("%1: %2").arg(heading, onScreen(sitting_.questionText(q))));
    flag_->setText(sitting_.flagged(q) ? QStringLiteral("Desmarcar (M)")
                                       : QStringLiteral("Marcar (M)"));
    previous_->setEnabled(q > 0);
    // With 50 questions the last is 49, and 49 + 1 < 50 is false, so the button is dimmed there.
    next_->setEnabled(q + 1 < sitting_.count());
    showAnswers();
    const QModelIndex i = model_->index(q);
    // Moves the sheet's cursor along with the question. Setting the current index emits neither
    // clicked nor activated, so it does not lead back to goTo().
    if (sheet_->currentIndex() != i)
        sheet_->setCurrentIndex(i);
}

void ExamSittingView::showAnswers() {
    const int chosen = sitting_.chosen(sitting_.current());
    for (int p = 1; p <= 3; ++p)
        answers_[size_t(p - 1)]->setChosen(p == chosen);
    blank_->setEnabled(chosen != 0);
}

void ExamSittingView::showClock() {
    const QString text = clockText(sitting_.remainingMs());
    // A tick that leaves the text the same touches nothing, so the label is neither repainted nor
    // given its name again.
    if (text != shownClock_) {
        clock_->setText(text);
        // A label gives a screen reader only its name: the time goes in it, in words.
        clock_->setAccessibleName(
            QStringLiteral("Tiempo restante: %1").arg(durationWords(sitting_.remainingMs(), true)));
        shownClock_ = text;
    }
}

// Needs a sitting already handed in, since the correction is dereferenced without a check. The
// timer stops first: there is no more time to count.
void ExamSittingView::showCorrection() {
    timer_->stop();
    handInBar_->hide();
    const ExamCorrection& c = *sitting_.correction();
    correctionSummary_->setText(handedInText(c) + QLatin1Char('\n') + study::correctionSummary(c));
    correctionPage_->setHtml(correctionHtml(c, sitting_.paper().seed));
    pages_->setCurrentWidget(correctionView_);
    correctionSummary_->setFocus();
    // Comes last, when the correction is filled in and on screen, so whoever listens finds the
    // view in its final state.
    emit corrected();
}

} // namespace trasvelo::study
