#pragma once

#include "study_app/desk_services.h"
#include "study_app/exam_outlook.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace trasvelo::study {
class QuestionText;
class ScreenReaderNotice;
} // namespace trasvelo::study

namespace trasvelo::estudio {

// "Hoy": the questions due today by topic, the review's start (today's review written as
// repaso writes it, then Trasvelo started with its session), and the exams recorded with
// their days left and the expected score.
class TodayPage : public QWidget {
    Q_OBJECT
  public:
    TodayPage(DeskServices& desk, ExamOutlook& exams, QString folder, QWidget* parent = nullptr);

    // Reads the journal and the topics again.
    void refresh();
    // "Empezar el repaso".
    void startReview();

    QLabel* heading() const { return heading_; }
    study::QuestionText* summary() const { return summary_; }
    QTreeWidget* dueList() const { return dueList_; }
    QPushButton* startButton() const { return start_; }
    study::QuestionText* examsText() const { return exams_; }
    study::ScreenReaderNotice* notice() const { return notice_; }

  private:
    qint64 today();

    DeskServices& desk_;
    ExamOutlook& outlook_;
    QString folder_;
    study::ScreenReaderNotice* notice_ = nullptr;
    QLabel* heading_ = nullptr;
    study::QuestionText* summary_ = nullptr;
    QTreeWidget* dueList_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* refresh_ = nullptr;
    study::QuestionText* exams_ = nullptr;
};

} // namespace trasvelo::estudio
