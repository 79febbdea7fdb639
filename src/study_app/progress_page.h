#pragma once

#include "study/exam_scores.h"
#include "study/sitting_journal.h"
#include "study_app/desk_services.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QWidget>

#include <vector>

class QPushButton;
class QTextBrowser;
class QTreeWidget;

namespace trasvelo::study {
class QuestionText;
class ScreenReaderNotice;
} // namespace trasvelo::study

namespace trasvelo::estudio {

class ChartBrowser;

// "Progreso": the study report in the window, the page trasvelo-temario estadisticas writes
// with its charts drawn by Qt SVG from the page's own SVG; the page in the browser; and the
// mock exams done, each with its score, a sitting of this window with its whole correction.
class ProgressPage : public QWidget {
    Q_OBJECT
  public:
    ProgressPage(DeskServices& desk, QString folder, QWidget* parent = nullptr);

    // Reads the journal and the topics again.
    void refresh();
    // "Abrir en el navegador": trasvelo-temario estadisticas --abrir.
    void openInBrowser();

    QTextBrowser* report() const { return report_; }
    QTreeWidget* exams() const { return exams_; }
    QTextBrowser* correction() const { return correction_; }
    study::ScreenReaderNotice* notice() const { return notice_; }
    // The charts of the page as drawn, in the page's order.
    QList<QImage> charts() const;

  private:
    void showCorrection();

    DeskServices& desk_;
    QString folder_;
    std::vector<study::ExamScores> scores_;
    std::vector<study::RecordedSitting> sittings_;

    study::ScreenReaderNotice* notice_ = nullptr;
    QPushButton* browser_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QTextBrowser* report_ = nullptr;
    ChartBrowser* chartBrowser_ = nullptr; // report_ itself, which draws the charts
    QTreeWidget* exams_ = nullptr;
    QTextBrowser* correction_ = nullptr;
};

// A chart of the report page: its SVG, word for word as the page holds it, and the words the
// page gives a screen reader for it (its aria-label).
struct ReportChart {
    QByteArray svg;
    QString label;
};

// The page with each inline SVG taken out and an image in its place (`chart:N`, from 0), and
// the charts taken out, in order. Its own style is left out: the window draws it.
QString pageWithCharts(const QByteArray& page, QList<ReportChart>& charts);

} // namespace trasvelo::estudio
