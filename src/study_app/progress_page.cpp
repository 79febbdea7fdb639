/*
 * Gathers the study figures from the journal and the topic files and shows them as a report with
 * charts, a list of finished exams and the correction of the selected one. refresh() has the
 * report made as HTML, pageWithCharts() swaps its SVGs for images named "chart:N", and
 * ChartBrowser serves those from its table. Selecting an exam leads to showCorrection(), which
 * finds the recorded sitting by the id kept in the row and replays its events. refresh() therefore
 * fills the sittings before it makes the rows that point to them.
 */
#include "study_app/progress_page.h"

#include "journal/journal_file.h"
#include "journal/journal_reader.h"
#include "platform/posix_file_system.h"
#include "study/exam_score.h"
#include "study/exam_sitting.h"
#include "study/own_topics.h"
#include "study/study_figures.h"
#include "study/study_report.h"
#include "study_app/desk_words.h"
#include "study_window/screen_reader_notice.h"
#include "study_window/sitting_texts.h"
#include "topics/topic_file.h"
#include "topics/topic_list.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sqlite3.h>

namespace trasvelo::estudio {

namespace {

// Outside a dialog Qt leaves auto-default off, and Enter would not press the focused button; Space
// alone would.
QPushButton* button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(true);
    return b;
}

// A stopped clock and a recorder that keeps nothing: a sitting corrected again from the
// journal records nothing and reads no time.
class StandingClock : public JournalClock {
  public:
    qint64 utcMs() override { return 0; }
    int utcOffsetMinutes(qint64) override { return 0; }
    qint64 steadyMs() override { return 0; }
};

// A chart drawn by Qt SVG (its image plugin, loaded the first time), at the screen's scale.
QImage drawChart(const QByteArray& svg, qreal scale) {
    QBuffer buffer;
    buffer.setData(svg);
    QImageReader reader(&buffer, "svg");
    const QSize size = reader.size();
    // The size is set before reading, so the vector drawing is rendered at it instead of being
    // stretched afterwards. At scale 2 a chart of 600x200 is drawn with 1200x400 pixels, and the
    // pixel ratio set below makes it take up 600x200 on the page again.
    if (size.isValid())
        reader.setScaledSize(size * scale);
    QImage image = reader.read();
    image.setDevicePixelRatio(scale);
    return image;
}

// Where a row keeps the id of its sitting, in column 0. It is 0 for an exam done in a question
// session of Trasvelo, and showCorrection() tells the two kinds apart by it.
constexpr int SittingRole = Qt::UserRole + 1;

} // namespace

// The report's page, its charts the images it asks for by their names ("chart:0"…).
class ChartBrowser : public QTextBrowser {
  public:
    using QTextBrowser::QTextBrowser;
    QHash<QString, QImage> charts;

  protected:
    // Only images found in the table are answered here; any other resource goes the usual way of
    // QTextBrowser. The key is the whole name, "chart:0", exactly as pageWithCharts() writes it in
    // the src.
    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::ImageResource && charts.contains(name.toString()))
            return charts.value(name.toString());
        return QTextBrowser::loadResource(type, name);
    }
};

// Copies the page piece by piece: the text before each SVG, then an img in its place. The numbers
// are taken from charts.size(), so the list must come in empty for them to start at 0.
QString pageWithCharts(const QByteArray& page, QList<ReportChart>& charts) {
    QString html = QString::fromUtf8(page);
    // The dot has to match line breaks too, or a style block written over several lines would stay
    // in the page.
    html.remove(QRegularExpression(QStringLiteral("<style>.*</style>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    // The lazy .*? ends each match at the nearest closing tag; a greedy one would take two charts
    // and the text between them as one.
    static const QRegularExpression Svg(QStringLiteral("<svg [^>]*>.*?</svg>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression Label(QStringLiteral("aria-label=\"([^\"]*)\""));
    QString out;
    qsizetype from = 0;
    for (auto m = Svg.globalMatch(html); m.hasNext();) {
        const QRegularExpressionMatch svg = m.next();
        // The label comes out as the page wrote it, entities included, and without a double quote,
        // so it fits in the alt attribute as it is. It is empty when the SVG has none.
        const QString label = Label.match(svg.captured(0)).captured(1);
        // With SVGs at 100 to 400 and at 450 to 700, the first turn copies 0 to 100 and leaves
        // `from` at 400; the second copies 400 to 450 and leaves it at 700.
        out += html.mid(from, svg.capturedStart() - from);
        out += QStringLiteral("<img src=\"chart:%1\" alt=\"%2\"/>").arg(charts.size()).arg(label);
        charts.append({svg.captured(0).toUtf8(), label});
        from = svg.capturedEnd();
    }
    // The text after the last chart, or the whole page when it has no chart.
    return out + html.mid(from);
}

// Only builds the widgets; the report and the exams stay empty until refresh() is called.
ProgressPage::ProgressPage(DeskServices& desk, QString folder, QWidget* parent)
    : QWidget(parent), desk_(desk), folder_(std::move(folder)) {
    auto* layout = new QVBoxLayout(this);
    notice_ = new study::ScreenReaderNotice(this);
    browser_ = button(QStringLiteral("Abrir en el &navegador"), this);
    browser_->setAccessibleDescription(
        QStringLiteral("La misma página de estadísticas en el navegador"));
    refresh_ = button(QStringLiteral("Ac&tualizar (F5)"), this);
    refresh_->setShortcut(QKeySequence(Qt::Key_F5));
    report_ = chartBrowser_ = new ChartBrowser(this);
    // A click on a link would otherwise replace the report with the link's target.
    report_->setOpenLinks(false);
    report_->setAccessibleName(QStringLiteral("Estadísticas de estudio"));
    auto* examsCaption = new QLabel(QStringLiteral("&Simulacros hechos:"), this);
    exams_ = new QTreeWidget(this);
    exams_->setColumnCount(7);
    exams_->setHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Dónde"),
                             QStringLiteral("Preguntas"), QStringLiteral("Aciertos"),
                             QStringLiteral("Fallos"), QStringLiteral("En blanco"),
                             QStringLiteral("Nota")});
    exams_->setRootIsDecorated(false);
    exams_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    exams_->setAccessibleName(QStringLiteral("Simulacros hechos"));
    exams_->setAccessibleDescription(
        QStringLiteral("Los de la ventana de estudio muestran su corrección debajo"));
    examsCaption->setBuddy(exams_);
    correction_ = new QTextBrowser(this);
    correction_->setOpenLinks(false);
    correction_->setAccessibleName(QStringLiteral("Corrección del simulacro elegido"));

    auto* row = new QHBoxLayout;
    row->addWidget(browser_);
    row->addWidget(refresh_);
    row->addStretch(1);
    layout->addWidget(notice_);
    layout->addLayout(row);
    // The report above, the exams done below; the student moves the line between them.
    auto* split = new QSplitter(Qt::Vertical, this);
    // Neither part can be dragged down to nothing, so the report and the exams both stay within
    // reach.
    split->setChildrenCollapsible(false);
    auto* below = new QWidget(split);
    auto* belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, 0, 0, 0);
    belowLayout->addWidget(examsCaption);
    belowLayout->addWidget(exams_, 1);
    belowLayout->addWidget(correction_, 2);
    split->addWidget(report_);
    split->addWidget(below);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    connect(browser_, &QPushButton::clicked, this, &ProgressPage::openInBrowser);
    connect(refresh_, &QPushButton::clicked, this, &ProgressPage::refresh);
    // This also fires when refresh() selects a row, so refresh() does not call showCorrection()
    // itself.
    connect(exams_, &QTreeWidget::currentItemChanged, this, &ProgressPage::showCorrection);
}

void ProgressPage::refresh() {
    // One reading of the clock serves both the figures and the page made from them, so the two
    // speak of the same moment.
    const qint64 now = desk_.clock.utcMs();
    const int offset = desk_.clock.utcOffsetMinutes(now);
    study::FiguresRequest request;
    request.nowUtcMs = now;
    request.nowOffsetMinutes = offset;
    // Every topic of the folder but the companion's own copies, as estadisticas reports them.
    QHash<QString, QStringList> own;
    QString error = study::ownTopicHashes(folder_, own);
    PosixFileSystem files;
    for (const QString& name : topicFileNames(files, folder_)) {
        TopicFile t;
        // read() answers an empty text on success; a topic that cannot be read is left out and
        // does not stop the report.
        if (TopicFile::read(folder_ + name, t).isEmpty() && !study::isOwnCopy(own, name, t.bytes()))
            request.topics.append(t);
    }
    const QString path = folder_ + JournalFileName;
    JournalReader reader;
    const JournalOpening opening = reader.open(path);
    // A missing journal is not an error: the figures are then asked for with a null reader, from
    // the topics alone. Any other state but Ready ends in the error text below.
    const bool journal = opening.state == JournalOpening::Ready;
    if (!journal && opening.state != JournalOpening::Missing)
        error = journalFailureReason(opening, reader.busyTimeout());
    study::StudyFigures figures;
    scores_.clear();
    sittings_.clear();
    // SQLITE_DONE stands for "nothing failed", so reads skipped because there is no journal are
    // not reported as errors.
    int rc = SQLITE_DONE;
    if (error.isEmpty())
        rc = study::studyFigures(journal ? &reader : nullptr, request, figures);
    // The scores and the sittings are read between one beginRead() and its endRead(), which is
    // reached even when the first of the two fails.
    if (error.isEmpty() && journal && rc == SQLITE_DONE && reader.beginRead() == SQLITE_OK) {
        rc = study::examScores(reader, std::nullopt, figures.exams);
        if (rc == SQLITE_DONE)
            rc = study::recordedSittings(reader, sittings_);
        reader.endRead();
    }
    if (error.isEmpty() && rc != SQLITE_DONE)
        error = journalFailureReason(rc, reader.systemError(), reader.errorText(),
                                     reader.busyTimeout());
    if (!error.isEmpty()) {
        report_->setPlainText(
            QStringLiteral("No se puede leer el historial de estudio %1: %2.").arg(path, error));
        notice_->announce(report_->toPlainText());
        return;
    }
    scores_ = figures.exams;

    QList<ReportChart> charts;
    const QString html = pageWithCharts(study::reportHtml(figures, {path, now, offset}), charts);
    const qreal scale = devicePixelRatioF();
    // The table is filled before setHtml(), because the document asks for its images by name from
    // then on. It is emptied first, or charts left from a longer report would still be counted by
    // charts().
    chartBrowser_->charts.clear();
    for (qsizetype i = 0; i < charts.size(); ++i)
        chartBrowser_->charts.insert(QStringLiteral("chart:%1").arg(i),
                                     drawChart(charts[i].svg, scale));
    report_->setHtml(html);

    exams_->clear();
    for (const study::ExamScores& e : scores_) {
        // One row for each attempt, so an exam done three times has three rows. The questions are
        // added up from the results: 70 right, 20 wrong and 10 blank show as 100.
        for (const study::ExamAttempt& a : e.attempts) {
            auto* item = new QTreeWidgetItem(
                exams_, {study::momentText(a.startedMs, a.utcOffsetMinutes),
                         e.sitting ? QStringLiteral("Ventana de estudio") : e.exam.fileName,
                         QString::number(a.right + a.wrong + a.blank), QString::number(a.right),
                         QString::number(a.wrong), QString::number(a.blank),
                         study::scoreText(a.hundredths)});
            item->setData(0, SittingRole, e.sitting);
        }
    }
    // Selecting the last row also fills the correction, through currentItemChanged; with no rows,
    // the pane says how to get one.
    if (exams_->topLevelItemCount() > 0)
        exams_->setCurrentItem(exams_->topLevelItem(exams_->topLevelItemCount() - 1));
    else
        correction_->setPlainText(
            QStringLiteral("Todavía no hay simulacros hechos: el lugar «Simulacro» hace uno."));
}

QList<QImage> ProgressPage::charts() const {
    QList<QImage> drawn;
    // Stops at the first number missing, which is the end, since refresh() numbers the charts from
    // 0 without gaps.
    for (int i = 0; chartBrowser_->charts.contains(QStringLiteral("chart:%1").arg(i)); ++i)
        drawn.append(chartBrowser_->charts.value(QStringLiteral("chart:%1").arg(i)));
    return drawn;
}

void ProgressPage::showCorrection() {
    const QTreeWidgetItem* item = exams_->currentItem();
    const qint64 sitting = item ? item->data(0, SittingRole).toLongLong() : 0;
    if (!item) {
        correction_->clear();
        return;
    }
    // The text reuses columns 1 and 6 of the row, the file name and the mark, so it depends on the
    // column order set in refresh().
    if (sitting == 0) {
        correction_->setPlainText(
            QStringLiteral("Simulacro hecho en una sesión de preguntas de Trasvelo sobre %1: %2 "
                           "sobre 10. Sus preguntas no se corrigen aquí una a una.")
                .arg(item->text(1), item->text(6)));
        return;
    }
    for (const study::RecordedSitting& s : sittings_) {
        if (s.id != sitting)
            continue;
        // The clock and the recorder are declared before the sitting made with them, and so
        // outlive it.
        StandingClock clock;
        study::MemorySittingRecorder nowhere;
        // A copy, because explainPaper() changes the paper it is given; the one in sittings_ stays
        // as recorded.
        study::ExamPaper paper = s.paper;
        study::explainPaper(paper, folder_);
        const auto again = study::ExamSitting::takenUp(paper, s.events, clock, nowhere);
        // The summary is plain text and is escaped before it joins the HTML that correctionHtml()
        // returns.
        if (const study::ExamCorrection* c = again->correction())
            correction_->setHtml(
                QStringLiteral("<p>%1</p>").arg(study::correctionSummary(*c).toHtmlEscaped()) +
                study::correctionHtml(*c, s.paper.seed));
        return;
    }
}

// The companion does its work in a process of its own, and the answer tells only whether that
// process could be started.
void ProgressPage::openInBrowser() {
    const QString error =
        desk_.programs.startCompanion({QStringLiteral("estadisticas"), QStringLiteral("--abrir")});
    notice_->announce(error.isEmpty()
                          ? QStringLiteral("La página de estadísticas se abre en el navegador.")
                          : sentence(error));
}

} // namespace trasvelo::estudio
