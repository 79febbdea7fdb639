/*
 * Shows what is due for review today and the exams to come, and starts the day's review. The
 * constructor only lays out empty widgets, so nothing is read until refresh() is called. refresh()
 * takes the day from the desk's clock, asks todayOutlook for the questions and outlook_ for the
 * exams, and rewrites the texts and the list from the answers. startReview() has the review
 * written, opens its session and ends in refresh(). Nothing is kept between calls but the widgets'
 * contents.
 */
#include "study_app/today_page.h"

#include "study/calendar.h"
#include "study/review_topics.h"
#include "study/study_report.h"
#include "study_app/desk_words.h"
#include "study_app/program_session.h"
#include "study_window/question_text.h"
#include "study_window/screen_reader_notice.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace trasvelo::estudio {

namespace {

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

TodayPage::TodayPage(DeskServices& desk, ExamOutlook& exams, QString folder, QWidget* parent)
    : QWidget(parent), desk_(desk), outlook_(exams), folder_(std::move(folder)) {
    auto* layout = new QVBoxLayout(this);
    notice_ = new study::ScreenReaderNotice(this);
    heading_ = new QLabel(this);
    QFont big = heading_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    heading_->setFont(big);
    summary_ = new study::QuestionText(this);
    dueList_ = new QTreeWidget(this);
    dueList_->setColumnCount(2);
    dueList_->setHeaderLabels({QStringLiteral("Temario"), QStringLiteral("Para repasar")});
    dueList_->setRootIsDecorated(false);
    // A section's resize mode can be set only once the section exists, so the two columns are made
    // before this.
    dueList_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    dueList_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    dueList_->setAccessibleName(QStringLiteral("Preguntas para repasar hoy, por temario"));
    start_ = new QPushButton(QStringLiteral("&Empezar el repaso"), this);
    // Outside a dialog a push button answers Enter only when it is auto-default.
    start_->setAutoDefault(true);
    start_->setAccessibleDescription(
        QStringLiteral("Escribe el temario «Repaso de hoy» y abre Trasvelo con su sesión de "
                       "preguntas"));
    refresh_ = new QPushButton(QStringLiteral("Ac&tualizar (F5)"), this);
    refresh_->setAutoDefault(true);
    // Set after the caption: giving a button new text resets its shortcut to the one in the text.
    refresh_->setShortcut(QKeySequence(Qt::Key_F5));
    exams_ = new study::QuestionText(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(refresh_);
    buttons->addStretch(1);
    layout->addWidget(notice_);
    layout->addWidget(heading_);
    layout->addWidget(summary_);
    layout->addWidget(dueList_, 1);
    layout->addLayout(buttons);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(sectionTitle(QStringLiteral("Exámenes"), this));
    layout->addWidget(exams_);
    layout->addStretch(1);

    connect(start_, &QPushButton::clicked, this, &TodayPage::startReview);
    connect(refresh_, &QPushButton::clicked, this, &TodayPage::refresh);
}

// Worked out on each call, never stored, so a window left open past midnight moves on to the new
// day at its next refresh or review. The offset is asked for the same instant as the time, so both
// belong together.
qint64 TodayPage::today() {
    const qint64 now = desk_.clock.utcMs();
    return study::studyDay(now, desk_.clock.utcOffsetMinutes(now));
}

// The day is read once and used for the heading, the questions and the exams, so the three agree
// even if midnight passes meanwhile.
void TodayPage::refresh() {
    const qint64 day = today();
    heading_->setText(QStringLiteral("Hoy, %1").arg(study::dayText(day)));
    // Emptied before reading, so that after an error, or with nothing due, no rows of an earlier
    // day remain.
    dueList_->clear();
    study::TodayOutlook outlook;
    if (const QString error = study::todayOutlook(folder_, day, outlook); !error.isEmpty()) {
        summary_->setText(
            QStringLiteral("No se puede leer el historial de estudio: %1.").arg(error));
    } else if (outlook.due == 0) {
        summary_->setText(QStringLiteral("Nada que repasar hoy."));
    } else {
        summary_->setText(QStringLiteral("Para repasar hoy: %1.").arg(questionsText(outlook.due)));
        for (const study::DueInTopic& t : outlook.byTopic) {
            auto* item = new QTreeWidgetItem(dueList_, {t.topic, QString::number(t.questions)});
            // The cell shows a bare number; a screen reader gets it in words.
            item->setData(1, Qt::AccessibleTextRole, questionsText(t.questions));
        }
    }
    // Added to whichever sentence was set above, even "Nada que repasar hoy.", as questions can be
    // missing when none are due. One missing question gives "tocaba" and "está", two or more
    // "tocaban" and "están".
    if (outlook.missing > 0)
        summary_->setText(
            summary_->text() +
            QStringLiteral(" %1 que %2 ya no %3 en ningún temario de la carpeta.")
                .arg(questionsText(outlook.missing),
                     outlook.missing == 1 ? QStringLiteral("tocaba") : QStringLiteral("tocaban"),
                     outlook.missing == 1 ? QStringLiteral("está") : QStringLiteral("están")));
    summary_->setAccessibleName(summary_->text());
    dueList_->setVisible(dueList_->topLevelItemCount() > 0);

    std::vector<UpcomingExam> exams;
    const QString error = outlook_.upcoming(folder_, day, exams);
    QStringList lines;
    if (!error.isEmpty())
        lines << QStringLiteral("No se pueden leer los exámenes: %1.").arg(error);
    for (const UpcomingExam& e : exams)
        lines << upcomingExamText(e);
    // An error has already put a line here, so a failed reading is not told as having no exams.
    if (lines.isEmpty())
        lines << QStringLiteral("No hay exámenes anotados.");
    exams_->setText(lines.join(QLatin1Char('\n')));
    exams_->setAccessibleName(QStringLiteral("Exámenes: ") + lines.join(QLatin1Char(' ')));
}

// What the writing said is announced whether or not it worked; a session is opened only when there
// is a written file to open.
void TodayPage::startReview() {
    const study::ReviewWriting w = study::writeTodaysReview(folder_, today());
    QString said = w.said;
    if (!w.written.isEmpty())
        said += QLatin1Char(' ') + openSessionOn(desk_.programs, w.written);
    notice_->announce(said);
    refresh();
}

} // namespace trasvelo::estudio
