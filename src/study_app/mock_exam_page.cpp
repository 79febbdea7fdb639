/*
 * Runs a mock exam on two stacked pages: a form that fixes the draw, and a page that holds the
 * view of the sitting. startExam draws a new paper and offerUnfinished takes one from the journal;
 * both end in showSitting, which takes over the recorder and the sitting. The view reads the
 * sitting and the sitting writes to the recorder, so newExam lets them go in that order. lock_ is
 * held for the sitting in progress and released on correction, on a new exam or in closeFiles. The
 * rows of topics_ and the entries of available_ run in parallel, and the shares rely on it.
 */
#include "study_app/mock_exam_page.h"

#include "platform/posix_file_system.h"
#include "study/exam_score.h"
#include "study/exam_sitting.h"
#include "study/mock_exam.h"
#include "study/own_topics.h"
#include "study/review_topics.h"
#include "study/sitting_journal.h"
#include "study_app/desk_words.h"
#include "study_app/program_session.h"
#include "study_window/exam_sitting_view.h"
#include "study_window/question_text.h"
#include "study_window/screen_reader_notice.h"
#include "topics/topic_list.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace trasvelo::estudio {

namespace {

constexpr qint64 MinuteMs = 60'000;
// A first exam of this many questions, or of all there are when fewer.
constexpr int FirstExamQuestions = 40;

QPushButton* button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    // Enter presses the focused button too, which Qt arranges by itself only inside a QDialog.
    b->setAutoDefault(true);
    return b;
}

// "12 (30 %)": a topic's share of the draw.
QString shareText(int share, int total) {
    // Guards the division below when nothing can be drawn.
    if (total <= 0)
        return QStringLiteral("0");
    // Adding half the total rounds to the nearest whole: 12 of 40 is (1200 + 20) / 40 = 30, and 2
    // of 3 is (200 + 1) / 3 = 67. Each share is rounded by itself, so a column may not add up to
    // 100: three equal thirds show 33 each.
    return QStringLiteral("%1 (%2 %)").arg(share).arg((share * 100 + total / 2) / total);
}

} // namespace

MockExamPage::MockExamPage(DeskServices& desk, QString folder, QWidget* parent)
    : QWidget(parent), desk_(desk), folder_(std::move(folder)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    notice_ = new study::ScreenReaderNotice(this);
    pages_ = new QStackedWidget(this);
    layout->addWidget(notice_);
    layout->addWidget(pages_, 1);
    // The order matters: refreshTopics fills widgets that buildSetup makes, and newExam hides
    // parts made by buildSitting and counts the questions refreshTopics has put in available_.
    buildSetup();
    buildSitting();
    refreshTopics();
    newExam();
}

// Defaulted here, where ExamSitting and JournalSittingRecorder are complete types, as the
// unique_ptr members need in order to delete them.
MockExamPage::~MockExamPage() = default;

void MockExamPage::buildSetup() {
    setup_ = new QWidget(pages_);
    auto* layout = new QVBoxLayout(setup_);
    auto* caption =
        new QLabel(QStringLiteral("&Temarios del simulacro (Espacio elige o quita):"), setup_);
    topics_ = new QTreeWidget(setup_);
    topics_->setColumnCount(3);
    topics_->setHeaderLabels(
        {QStringLiteral("Temario"), QStringLiteral("Preguntas"), QStringLiteral("Del sorteo")});
    topics_->setRootIsDecorated(false);
    topics_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    topics_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    topics_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    topics_->setAccessibleName(QStringLiteral("Temarios del simulacro"));
    topics_->setAccessibleDescription(
        QStringLiteral("Cada temario con sus preguntas y las que da al sorteo; Espacio lo elige "
                       "o lo quita"));
    caption->setBuddy(topics_);

    count_ = new QSpinBox(setup_);
    count_->setRange(1, MaxQuestionsInFile);
    count_->setAccessibleName(QStringLiteral("Preguntas"));
    minutes_ = new QSpinBox(setup_);
    minutes_->setRange(1, 24 * 60);
    minutes_->setSuffix(QStringLiteral(" min"));
    minutes_->setAccessibleName(QStringLiteral("Minutos"));
    minutes_->setAccessibleDescription(
        QStringLiteral("El ritmo oficial es de un minuto por pregunta"));
    penalty_ = new QComboBox(setup_);
    // Other fractions can be typed as well; the text is only judged by parsePenalty when the exam
    // starts.
    penalty_->setEditable(true);
    penalty_->addItems(
        {QStringLiteral("1/2"), QStringLiteral("1/3"), QStringLiteral("1/4"), QStringLiteral("0")});
    penalty_->setAccessibleName(QStringLiteral("Penalización por fallo"));
    penalty_->setAccessibleDescription(
        QStringLiteral("Lo que resta cada fallo, en preguntas: 1/2 con tres respuestas, o "
                       "cualquier fracción de 0 a 1"));
    seed_ = new QLineEdit(setup_);
    // Nineteen digits always fit in a quint64, so the conversion in startExam cannot overflow. The
    // field can still be left empty or hold more than MaxSeed, and startExam checks for both.
    seed_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,19}")), seed_));
    seed_->setAccessibleName(QStringLiteral("Semilla"));
    seed_->setAccessibleDescription(
        QStringLiteral("El número del sorteo: con el mismo número y los mismos temarios sale el "
                       "mismo simulacro"));
    otherSeed_ = button(QStringLiteral("&Otra semilla"), setup_);
    start_ = button(QStringLiteral("&Empezar el simulacro"), setup_);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Preguntas:"), count_);
    form->addRow(QStringLiteral("&Minutos:"), minutes_);
    form->addRow(QStringLiteral("Pe&nalización por fallo:"), penalty_);
    auto* seedRow = new QHBoxLayout;
    seedRow->addWidget(seed_, 1);
    seedRow->addWidget(otherSeed_);
    auto* seedCaption = new QLabel(QStringLiteral("Semi&lla:"), setup_);
    seedCaption->setBuddy(seed_);
    form->addRow(seedCaption, seedRow);
    layout->addWidget(caption);
    layout->addWidget(topics_, 1);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addWidget(start_);
    row->addStretch(1);
    layout->addLayout(row);

    // itemChanged comes for a changed text as well as for a changed check, so showShares blocks
    // the tree's signals while it writes its column; otherwise it would call itself.
    connect(topics_, &QTreeWidget::itemChanged, this, [this] { showShares(); });
    connect(count_, &QSpinBox::valueChanged, this, [this](int n) {
        // count_ already holds n when this runs, so the handler of minutes_ sees equal values and
        // the following goes on: going from 40 to 25 questions also gives 25 minutes.
        if (minutesFollow_)
            minutes_->setValue(n);
        showShares();
    });
    // With 40 questions, setting 60 minutes ends the following, and setting 40 again does not
    // bring it back; only newExam does.
    connect(minutes_, &QSpinBox::valueChanged, this, [this](int m) {
        // Typed by the student: it no longer follows the questions.
        if (m != count_->value())
            minutesFollow_ = false;
    });
    connect(otherSeed_, &QPushButton::clicked, this,
            [this] { seed_->setText(QString::number(desk_.seeds.newSeed())); });
    connect(start_, &QPushButton::clicked, this, &MockExamPage::startExam);
    pages_->addWidget(setup_);
}

void MockExamPage::buildSitting() {
    sittingPage_ = new QWidget(pages_);
    auto* layout = new QVBoxLayout(sittingPage_);
    layout->setContentsMargins(0, 0, 0, 0);
    trouble_ = new QLabel(sittingPage_);
    trouble_->setWordWrap(true);
    // Plain text keeps a "<" in a message from being read as markup.
    trouble_->setTextFormat(Qt::PlainText);
    trouble_->setFrameShape(QFrame::StyledPanel);
    trouble_->hide();
    after_ = new QFrame(sittingPage_);
    auto* row = new QHBoxLayout(after_);
    reviewFailed_ = button(QStringLiteral("&Repasar las falladas"), after_);
    reviewFailed_->setAccessibleDescription(
        QStringLiteral("Escribe el temario «Falladas del simulacro» con las falladas y las "
                       "dejadas en blanco, y abre Trasvelo con su sesión de preguntas"));
    newExam_ = button(QStringLiteral("&Nuevo simulacro"), after_);
    row->addWidget(reviewFailed_);
    row->addWidget(newExam_);
    row->addStretch(1);
    after_->hide();
    // trouble_ has index 0 and after_ index 1, so showSitting inserts the view at 1 to put it
    // between them; a widget added here would shift that index.
    layout->addWidget(trouble_);
    // The sitting's view goes here, between the two.
    layout->addWidget(after_);
    connect(reviewFailed_, &QPushButton::clicked, this, &MockExamPage::reviewFailed);
    connect(newExam_, &QPushButton::clicked, this, &MockExamPage::newExam);
    pages_->addWidget(sittingPage_);
}

// Reads the folder again and keeps the checks by name. When the list was empty before, as on the
// first call, every topic starts checked; later, a topic that was not listed comes in unchecked.
void MockExamPage::refreshTopics() {
    QStringList checked;
    for (int i = 0; i < topics_->topLevelItemCount(); ++i)
        if (topics_->topLevelItem(i)->checkState(0) == Qt::Checked)
            checked << topics_->topLevelItem(i)->text(0);
    const bool first = topics_->topLevelItemCount() == 0;
    // Needed because a row enters the tree, and its check is set, before its topic is in
    // available_; a signal in between would make showShares read past the end of that list.
    QSignalBlocker quiet(topics_);
    topics_->clear();
    available_.clear();
    QHash<QString, QStringList> own;
    study::ownTopicHashes(folder_, own); // a journal that cannot be read hides no topic
    PosixFileSystem files;
    for (const QString& name : topicFileNames(files, folder_)) {
        TopicFile t;
        if (!TopicFile::read(folder_ + name, t).isEmpty() || t.count() == 0 ||
            study::isOwnCopy(own, name, t.bytes()))
            continue;
        auto* item = new QTreeWidgetItem(topics_, {name, QString::number(t.count()), QString()});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, first || checked.contains(name) ? Qt::Checked : Qt::Unchecked);
        // Appended in step with the row, so that row i is available_.at(i). Sorting the tree, or
        // adding a row without its topic, would give shares to the wrong names.
        available_.append(t);
    }
    if (topics_->topLevelItemCount() > 0)
        topics_->setCurrentItem(topics_->topLevelItem(0));
    quiet.unblock();
    // One calculation for the finished list, in place of one for each row added.
    showShares();
}

// Gives the checked topics in the order of the rows. The first one that cannot be read empties the
// result and sets *error, so an empty list alone does not mean that nothing was checked; the
// caller looks at the error first.
QList<TopicFile> MockExamPage::chosenTopics(QString* error) const {
    QList<TopicFile> chosen;
    for (int i = 0; i < topics_->topLevelItemCount(); ++i) {
        if (topics_->topLevelItem(i)->checkState(0) != Qt::Checked)
            continue;
        // Read again: the topic may have changed since it was listed.
        TopicFile t;
        const QString name = topics_->topLevelItem(i)->text(0);
        if (const QString why = TopicFile::read(folder_ + name, t); !why.isEmpty()) {
            if (error)
                *error = QStringLiteral("No se puede leer %1: %2.").arg(name, why);
            return {};
        }
        chosen.append(t);
    }
    return chosen;
}

// Works from the copies in available_, without reading files, since it runs at each check and each
// step of the count. The exam itself uses what chosenTopics reads at the start.
void MockExamPage::showShares() {
    QList<TopicFile> chosen;
    std::vector<QTreeWidgetItem*> items;
    for (int i = 0; i < topics_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topics_->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked) {
            chosen.append(available_.at(i));
            // Kept parallel to chosen, so that shares[i] below belongs to items[i].
            items.push_back(item);
        }
    }
    QSignalBlocker quiet(topics_);
    for (int i = 0; i < topics_->topLevelItemCount(); ++i)
        topics_->topLevelItem(i)->setText(2, QStringLiteral("—"));
    const std::vector<int> shares = study::mockExamShares(chosen, count_->value());
    // The percentages are taken of the sum of the shares, not of the number in count_. A sum of 0,
    // as with no topic checked, turns the start button off.
    int total = 0;
    for (int s : shares)
        total += s;
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->setText(2, shareText(shares[i], total));
    start_->setEnabled(total > 0);
}

void MockExamPage::closeFiles() {
    // The sitting goes before the recorder it writes to. The program ends with _exit, which runs
    // no destructors, so this cannot be left to the page's own.
    sitting_.reset();
    recorder_.reset();
    lock_.release();
}

void MockExamPage::newExam() {
    lock_.release();
    view_ = nullptr;
    if (QWidget* old = sittingPage_->findChild<study::ExamSittingView*>()) {
        // The old view reads its sitting until it is gone (it goes once the event that asked
        // for a new exam is done): the sitting, and the recorder it writes to, go after it.
        study::ExamSitting* sitting = sitting_.release();
        // Releasing both pointers leaves the members empty at once, so startExam can accept a new
        // exam while the old view still waits to be deleted.
        study::JournalSittingRecorder* recorder = recorder_.release();
        // destroyed is emitted from the QObject base, after the view's own destructor has run, so
        // by then the view no longer reads the sitting. The lambda holds plain pointers and does
        // not touch the page.
        connect(old, &QObject::destroyed, [sitting, recorder] {
            delete sitting;
            delete recorder;
        });
        old->deleteLater();
    }
    sitting_.reset();
    recorder_.reset();
    after_->hide();
    trouble_->hide();
    seed_->setText(QString::number(desk_.seeds.newSeed()));
    int all = 0;
    for (const TopicFile& t : available_)
        all += t.count();
    minutesFollow_ = true;
    // With 12 questions available the count is 12, with 300 it is 40, and with none it is 1, the
    // least the box takes.
    count_->setValue(std::clamp(all, 1, FirstExamQuestions));
    // Set here as well because setValue emits nothing when the value stays the same: if the count
    // was already 40 and the minutes 60, the handler of count_ would not run and 60 would remain.
    minutes_->setValue(count_->value());
    pages_->setCurrentWidget(setup_);
    topics_->setFocus();
}

// Nothing is opened or recorded until the checks pass; an error is announced and the form stays as
// it was. A sitting already on the page makes this do nothing.
void MockExamPage::startExam() {
    if (sitting_)
        return;
    QString error;
    const QList<TopicFile> syllabus = chosenTopics(&error);
    study::Penalty penalty;
    bool seedOk = false;
    const quint64 seed = seed_->text().toULongLong(&seedOk);
    // A reading error comes first, because it also leaves the syllabus empty and would otherwise
    // be told as no topic chosen.
    if (error.isEmpty() && syllabus.isEmpty())
        error = QStringLiteral("Elija al menos un temario.");
    else if (error.isEmpty() && !study::parsePenalty(penalty_->currentText(), &penalty))
        error = QStringLiteral("La penalización ha de ser una fracción de 0 a 1, como 1/3, o un "
                               "número como 0,25.");
    else if (error.isEmpty() && (!seedOk || seed > study::MaxSeed))
        error = QStringLiteral("La semilla ha de ser un número de 0 a %1.").arg(study::MaxSeed);
    if (!error.isEmpty()) {
        notice_->announce(error);
        return;
    }
    // The time goes in milliseconds: 40 minutes are 40 × 60 000 = 2 400 000.
    study::ExamPaper paper = study::drawPaper(syllabus, count_->value(), seed, penalty,
                                              qint64(minutes_->value()) * MinuteMs);
    if (paper.questions.empty()) {
        notice_->announce(QStringLiteral("Los temarios elegidos no tienen preguntas."));
        return;
    }
    study::explainPaper(paper, folder_);
    auto recorder = std::make_unique<study::JournalSittingRecorder>(folder_);
    recorder->open();
    // Built before the next line moves the paper away; paper_ is what reviewFailed uses later.
    auto sitting = std::make_unique<study::ExamSitting>(paper, desk_.clock, *recorder);
    paper_ = std::move(paper);
    lock_.take(folder_, recorder->sitting());
    showSitting(std::move(recorder), std::move(sitting));
}

// Goes from the last recorded sitting to the first and shows the first one not handed in whose
// lock it gets. False means that nothing was shown: a sitting is already here, the journal cannot
// be read, or no sitting fits.
bool MockExamPage::offerUnfinished() {
    if (sitting_)
        return false;
    std::vector<study::RecordedSitting> sittings;
    if (!study::readRecordedSittings(folder_, sittings, true).isEmpty())
        return false;
    for (auto it = sittings.rbegin(); it != sittings.rend(); ++it) {
        // The test of handedIn comes first, so no lock is asked for a finished sitting. One whose
        // lock is refused is passed over.
        if (it->handedIn || !lock_.take(folder_, it->id))
            continue;
        auto recorder = std::make_unique<study::JournalSittingRecorder>(folder_);
        recorder->open();
        // The recorder is set to the old sitting before takenUp receives it, because a sitting
        // whose time has run out may be handed in while it is taken up.
        recorder->continueSitting(it->id);
        paper_ = it->paper;
        study::explainPaper(paper_, folder_);
        auto sitting = study::ExamSitting::takenUp(paper_, it->events, desk_.clock, *recorder);
        showSitting(std::move(recorder), std::move(sitting));
        return true;
    }
    return false;
}

void MockExamPage::showSitting(std::unique_ptr<study::JournalSittingRecorder> recorder,
                               std::unique_ptr<study::ExamSitting> sitting) {
    recorder_ = std::move(recorder);
    sitting_ = std::move(sitting);
    // A failure from before this point, such as in open(), had no handler to tell, so it is asked
    // for here; the handler takes care of later ones.
    if (!recorder_->failure().isEmpty())
        journalFailed(recorder_->failure());
    recorder_->setFailureHandler([this](const QString& why) { journalFailed(why); });
    view_ = new study::ExamSittingView(*sitting_, sittingPage_);
    static_cast<QVBoxLayout*>(sittingPage_->layout())->insertWidget(1, view_, 1);
    pages_->setCurrentWidget(sittingPage_);
    connect(view_, &study::ExamSittingView::corrected, this, &MockExamPage::sittingCorrected);
    emit sittingShown();
    // Such a sitting was corrected before the view's signal was connected, so the step is called
    // directly, after sittingShown.
    if (sitting_->state() == study::ExamSitting::State::HandedIn)
        sittingCorrected(); // one whose time was up when it was taken up again
}

// Puts the keyboard where the present state needs it: the topics without a view, otherwise the
// go-on button, the question or the correction's summary, by the page the view shows.
void MockExamPage::takeFocus() {
    if (!view_) {
        topics_->setFocus();
        return;
    }
    QWidget* page = view_->pages()->currentWidget();
    if (page == view_->offerPage())
        view_->goOnButton()->setFocus();
    else if (page == view_->sittingPage())
        view_->questionText()->setFocus();
    else
        view_->correctionSummary()->setFocus();
}

// The message stays above the sitting until newExam hides it, and the exam is not stopped.
void MockExamPage::journalFailed(const QString& why) {
    trouble_->setText(sentence(why));
    trouble_->show();
    notice_->announce(sentence(why));
}

void MockExamPage::sittingCorrected() {
    // A sitting handed in needs no lock, since offerUnfinished skips it.
    lock_.release();
    after_->show();
    // Nothing to review in an exam all right.
    const study::ExamCorrection* c = sitting_->correction();
    // Comparing right answers with questions counts the blanks too: 30 right, 5 wrong and 5 blank
    // of 40 leave the button on.
    reviewFailed_->setEnabled(c && c->right < c->questions);
    emit corrected();
}

void MockExamPage::reviewFailed() {
    const study::ExamCorrection* c = sitting_ ? sitting_->correction() : nullptr;
    if (!c)
        return;
    const study::ReviewWriting w = study::writeFailedQuestions(folder_, paper_, *c);
    QString said = w.said;
    // The session is opened only when a topic was written; otherwise what writeFailedQuestions
    // said is announced alone.
    if (!w.written.isEmpty())
        said += QLatin1Char(' ') + openSessionOn(desk_.programs, w.written);
    notice_->announce(said);
}

} // namespace trasvelo::estudio
