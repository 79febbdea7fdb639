#pragma once

#include "study_window/question_text.h"

#include <QWidget>

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTextBrowser;
class QTimer;

namespace trasvelo::study {

class AnswerButton;
class AnswerSheet;
class ExamSitting;
class ScreenReaderNotice;
class SheetModel;

// A mock exam on screen, sat on the keyboard alone or with the mouse: one question at a time
// with its three answers (A, B, C, also 1, 2, 3 and F2, F3, F4), Supr or Retroceso to leave
// it blank, M to flag it, AvPág and RePág to move on and back, the sheet of numbers to go to
// any question, T to hear the time left, and "Entregar", which asks once. The countdown is
// always in view, and the screen reader is told at 10, 5 and 1 minutes left. Nothing is said
// of right or wrong, and nothing sounds, until the exam is handed in; then the correction
// takes the place of the questions. A sitting taken up again first offers to go on or to hand
// it in as it stood.
//
// The view works on a sitting it does not own, and looks at its clock every TickMs.
class ExamSittingView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int TickMs = 250;

    explicit ExamSittingView(ExamSitting& sitting, QWidget* parent = nullptr);

    // Its parts, for the tests and the bench.
    QLabel* questionText() const { return questionText_; }
    AnswerButton* answer(int position) const { return answers_[size_t(position - 1)]; }
    AnswerSheet* sheet() const { return sheet_; }
    QLabel* clock() const { return clock_; }
    ScreenReaderNotice* notice() const { return notice_; }
    QPushButton* handInButton() const { return handIn_; }
    QFrame* handInBar() const { return handInBar_; }
    QPushButton* keepSittingButton() const { return keepSitting_; }
    QPushButton* blankButton() const { return blank_; }
    QPushButton* flagButton() const { return flag_; }
    QPushButton* goOnButton() const { return goOn_; }
    QLabel* correctionSummary() const { return correctionSummary_; }
    QTextBrowser* correctionPage() const { return correctionPage_; }
    QStackedWidget* pages() const { return pages_; }
    QWidget* sittingPage() const { return sittingPage_; }
    QWidget* offerPage() const { return offerPage_; }
    QWidget* correctionView() const { return correctionView_; }

  public slots:
    // Looks at the sitting's clock: the countdown, its warnings, and the hand-in at 0.
    void tick();

  signals:
    // The exam has been handed in and its correction is on screen.
    void corrected();

  private:
    void buildOffer();
    void buildSitting();
    void buildCorrection();
    void addKeys();
    void start();

    void choose(int position);
    void clearAnswer();
    void toggleFlag();
    void goTo(int question);
    void askHandIn();
    void keepSitting();
    void handIn();
    void sayTimeLeft();
    void goOn();
    void handInAsItStands();

    // After a move: the correction if the sitting has ended, else the question's state.
    bool ended();
    void showQuestion();
    void showAnswers();
    void showClock();
    void showCorrection();

    ExamSitting& sitting_;
    SheetModel* model_ = nullptr;
    QTimer* timer_ = nullptr;
    QString shownClock_;
    int shownQuestion_ = -1;

    ScreenReaderNotice* notice_ = nullptr;
    QStackedWidget* pages_ = nullptr;

    QWidget* offerPage_ = nullptr;
    QLabel* offerText_ = nullptr;
    QPushButton* goOn_ = nullptr;
    QPushButton* asItStands_ = nullptr;

    QWidget* sittingPage_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* clock_ = nullptr;
    QPushButton* handIn_ = nullptr;
    QFrame* handInBar_ = nullptr;
    QLabel* handInText_ = nullptr;
    QPushButton* confirmHandIn_ = nullptr;
    QPushButton* keepSitting_ = nullptr;
    QScrollArea* questionArea_ = nullptr;
    QuestionText* questionText_ = nullptr;
    std::array<AnswerButton*, 3> answers_{};
    AnswerSheet* sheet_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* blank_ = nullptr;
    QPushButton* flag_ = nullptr;

    QWidget* correctionView_ = nullptr;
    QuestionText* correctionSummary_ = nullptr;
    QTextBrowser* correctionPage_ = nullptr;
};

} // namespace trasvelo::study
