#pragma once

#include "study/exam_paper.h"
#include "study_app/desk_services.h"
#include "study_app/sitting_lock.h"
#include "topics/topic_file.h"

#include <QList>
#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace trasvelo::study {
class ExamSitting;
class ExamSittingView;
class JournalSittingRecorder;
class ScreenReaderNotice;
} // namespace trasvelo::study

namespace trasvelo::estudio {

// "Simulacro": the mock exam chosen (the topics with their sizes and their share of the draw,
// the questions, the minutes, the penalty and the seed), then sat with the sitting's widgets,
// every event of it in the journal as it happens; once corrected, "Repasar las falladas" and a
// new exam. A sitting of an earlier window that was killed is offered first, to go on with or
// to hand in as it stood.
class MockExamPage : public QWidget {
    Q_OBJECT
  public:
    MockExamPage(DeskServices& desk, QString folder, QWidget* parent = nullptr);
    ~MockExamPage() override;

    // The topics of the folder listed again (an import, a topic made meanwhile).
    void refreshTopics();
    // Offers the last sitting left unfinished that no other window has on screen; false when
    // there is none.
    bool offerUnfinished();
    // "Empezar el simulacro".
    void startExam();
    // "Repasar las falladas".
    void reviewFailed();
    // Back to choosing a new exam, with a new seed.
    void newExam();
    // The keyboard to what the place shows: the offer, the question, the correction, or the
    // choice of topics.
    void takeFocus();
    // At the window's end: the sitting's journal closed (its -wal file emptied into the
    // journal) and its lock let go. The sitting itself stays in the journal, to be offered
    // at the next start.
    void closeFiles();

    // Its parts, for the tests.
    QTreeWidget* topicList() const { return topics_; }
    QSpinBox* questionCount() const { return count_; }
    QSpinBox* minutes() const { return minutes_; }
    QComboBox* penalty() const { return penalty_; }
    QLineEdit* seed() const { return seed_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* reviewFailedButton() const { return reviewFailed_; }
    QPushButton* newExamButton() const { return newExam_; }
    study::ScreenReaderNotice* notice() const { return notice_; }
    QLabel* journalTrouble() const { return trouble_; }
    study::ExamSittingView* sittingView() const { return view_; }
    study::ExamSitting* sitting() const { return sitting_.get(); }

  signals:
    // A sitting is on screen (the window shows this place).
    void sittingShown();
    // A sitting has been handed in and corrected (the other places read the journal again).
    void corrected();

  private:
    void buildSetup();
    void buildSitting();
    void showShares();
    QList<TopicFile> chosenTopics(QString* error) const;
    // The sitting of `paper` on screen, taken up again from `events` when `takenUp`.
    void showSitting(std::unique_ptr<study::JournalSittingRecorder> recorder,
                     std::unique_ptr<study::ExamSitting> sitting);
    void sittingCorrected();
    void journalFailed(const QString& why);

    DeskServices& desk_;
    QString folder_;
    QList<TopicFile> available_; // the topics listed, in the list's order
    bool minutesFollow_ = true;  // the minutes follow the questions until typed

    study::ScreenReaderNotice* notice_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* setup_ = nullptr;
    QTreeWidget* topics_ = nullptr;
    QSpinBox* count_ = nullptr;
    QSpinBox* minutes_ = nullptr;
    QComboBox* penalty_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QPushButton* otherSeed_ = nullptr;
    QPushButton* start_ = nullptr;

    QWidget* sittingPage_ = nullptr;
    QLabel* trouble_ = nullptr;
    QFrame* after_ = nullptr;
    QPushButton* reviewFailed_ = nullptr;
    QPushButton* newExam_ = nullptr;

    study::ExamPaper paper_;
    std::unique_ptr<study::JournalSittingRecorder> recorder_;
    std::unique_ptr<study::ExamSitting> sitting_;
    study::ExamSittingView* view_ = nullptr;
    SittingLock lock_;
};

} // namespace trasvelo::estudio
