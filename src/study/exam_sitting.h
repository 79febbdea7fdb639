#pragma once

#include "journal/journal_clock.h"
#include "study/exam_paper.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

namespace trasvelo::study {

// A mock exam sat as the real one: one question at a time, three answers in an order drawn
// for the sitting, an answer that can be changed or left blank until the exam is handed in,
// questions flagged to come back to, a countdown, and the correction only at the end.
// Nothing here tells right from wrong before the hand-in: until then only the texts, the
// place chosen and the flags are to be had.

// How a sitting ended.
enum class HandIn {
    Student = 1,   // "Entregar", asked once
    TimeUp = 2,    // the countdown reached 0
    AsItStood = 3, // taken up again after its window was killed, and handed in as it stood
};

// What a sitting records, as it happens, one row each: a journal keeps every answer of the
// sitting with its time (a change is a new row: the last one counts; a blank is a row of
// its own), the flags, the time used now and then, and the end. From them a sitting whose
// window was killed is taken up again (ExamSitting::takenUp).
struct SittingEvent {
    enum class Kind {
        Answer = 1,   // an answer given or changed, or cleared (a blank)
        Flag = 2,     // "Marcar" put on a question or taken off
        Time = 3,     // the time used so far, every TimeRecordMs of it
        HandedIn = 4, // the end; nothing follows it
    };
    Kind kind = Kind::Answer;
    int question = -1;                  // Answer, Flag: its place in the paper, from 0
    std::optional<ChosenAnswer> chosen; // Answer: the field chosen; none for a blank
    int position = 0;                   // Answer: where it stood, 1 (A) to 3 (C); 0: blank
    bool flagged = false;               // Flag: on or off
    HandIn handIn = HandIn::Student;    // HandedIn
    qint64 usedMs = 0;                  // the exam's time used at that moment
    qint64 onScreenMs = 0;              // Answer: the question's time on screen, in all
    qint64 utcMs = 0;                   // when, by the time of day
    int utcOffsetMinutes = 0;
};

// How often the time used is recorded while nothing else is: a sitting taken up again goes
// on with the time left at its last record, at most this much more than it had.
constexpr qint64 TimeRecordMs = 15'000;

// Where a sitting's events go, each as it happens. A journal's answer table takes them later;
// for now the sitting is kept in memory.
class SittingRecorder {
  public:
    virtual ~SittingRecorder() = default;
    // A sitting of this paper begins (a new one; not one taken up again).
    virtual void started(const ExamPaper& paper, qint64 utcMs, int utcOffsetMinutes) = 0;
    virtual void record(const SittingEvent& event) = 0;
};

// The events kept in memory, in order (tests, and the sitting tried alone).
class MemorySittingRecorder : public SittingRecorder {
  public:
    void started(const ExamPaper& p, qint64 utcMs, int) override {
        paper = p;
        startedUtcMs = utcMs;
        events.clear();
    }
    void record(const SittingEvent& event) override { events.push_back(event); }
    std::optional<ExamPaper> paper;
    qint64 startedUtcMs = 0;
    std::vector<SittingEvent> events;
};

// The minutes left at which the student is told the time: 10, 5 and 1. A sitting that starts
// (or is taken up) with that much time or less is not told of that mark.
constexpr int WarningMinutes[] = {10, 5, 1};

// The correction, once handed in.
struct TopicTally {
    QString topic;
    int right = 0;
    int wrong = 0;
    int blank = 0;
};

struct CorrectedQuestion {
    int topic = 0;  // a place in ExamPaper::topics
    int record = 0; // in its topic, from 1
    QString text;
    std::array<QString, 3> answers; // as they stood, A to C
    int chosen = 0;                 // the place chosen, 1 to 3; 0: blank
    int right = 0;                  // the place of the right answer
    bool flagged = false;
    qint64 onScreenMs = 0;
    QString explanation;
    bool isRight() const { return chosen != 0 && chosen == right; }
    bool isBlank() const { return chosen == 0; }
};

struct ExamCorrection {
    HandIn handIn = HandIn::Student;
    int questions = 0;
    int right = 0;
    int wrong = 0;
    int blank = 0;
    Penalty penalty;
    int hundredths = 0; // the score of 10, in hundredths: examScoreHundredths
    qint64 allowedMs = 0;
    qint64 usedMs = 0;
    qint64 perQuestionMs = 0;           // the time used over the questions asked
    std::vector<TopicTally> byTopic;    // in the paper's order of topics
    std::vector<CorrectedQuestion> all; // in the exam's order
};

class ExamSitting {
  public:
    enum class State {
        Waiting, // taken up again: neither going on nor handed in yet; the clock stands
        Running,
        HandedIn,
    };

    // A new sitting of `paper`, the clock running from now. The recorder hears it start.
    ExamSitting(ExamPaper paper, JournalClock& clock, SittingRecorder& recorder);
    // The sitting of `paper` as these events of it left it: its answers and flags, and the
    // time used at the last of them. It waits for goOn() or handInAsItStands(); one whose
    // time is up is handed in at once (TimeUp), and one that was handed in is corrected
    // again. Events that do not fit the paper are passed over. Nothing is recorded again.
    static std::unique_ptr<ExamSitting> takenUp(ExamPaper paper,
                                                const std::vector<SittingEvent>& events,
                                                JournalClock& clock, SittingRecorder& recorder);
    ExamSitting(const ExamSitting&) = delete;
    ExamSitting& operator=(const ExamSitting&) = delete;

    State state() const { return state_; }
    int count() const { return int(questions_.size()); }
    // The question on screen, from 0.
    int current() const { return current_; }
    const QString& questionText(int question) const;
    // The answer at a place, 1 (A) to 3 (C), in this sitting's order.
    const QString& answerText(int question, int position) const;
    // The place chosen, 1 to 3; 0 while blank.
    int chosen(int question) const;
    bool flagged(int question) const;
    int answeredCount() const;
    int blankCount() const { return count() - answeredCount(); }
    int flaggedCount() const;

    // The student's moves, on the question on screen. False, and nothing done, while the
    // sitting is not running; a move once the time is up hands the exam in instead.
    bool goTo(int question);
    bool choose(int position); // 1 to 3; choosing the place already chosen changes nothing
    bool clear();              // back to blank
    bool setFlag(bool on);

    const ExamPaper& paper() const { return paper_; }
    // The clock, in milliseconds of the exam: it runs only while the sitting runs.
    qint64 allowedMs() const { return paper_.allowedMs; }
    qint64 usedMs() const;
    qint64 remainingMs() const { return paper_.allowedMs - usedMs(); }
    // Looks at the clock: records the time used every TimeRecordMs, hands the exam in when
    // the time is up, and returns the minutes of the warning due now (the smallest mark
    // passed since the last look), 0 when none is.
    int tick();

    // Hands the exam in as it stands (the student's "Entregar", once confirmed).
    bool handIn();
    // A sitting taken up again goes on, its clock running from the time it had left; or is
    // handed in as it stood.
    bool goOn();
    bool handInAsItStands();

    // The correction; nullptr until the exam is handed in.
    const ExamCorrection* correction() const { return correction_.get(); }

  private:
    struct QuestionState {
        std::optional<ChosenAnswer> chosen;
        bool flagged = false;
        bool answerRecorded = false; // a row of its answer (or blank) is recorded
        qint64 onScreenMs = 0;       // before the current stretch on screen
    };

    ExamSitting(ExamPaper paper, JournalClock& clock, SittingRecorder& recorder, State state);
    // Whether a move may be made now; hands the exam in when the time is up.
    bool live();
    qint64 onScreenMs(int question) const;
    void recordAnswer(int question);
    void record(SittingEvent event);
    void skipWarningsPassed();
    void finish(HandIn how);
    int positionOf(int question, ChosenAnswer field) const;

    ExamPaper paper_;
    JournalClock& clock_;
    SittingRecorder& recorder_;
    std::vector<AnswerOrder> orders_;
    std::vector<QuestionState> questions_;
    State state_;
    int current_ = 0;
    qint64 usedBeforeMs_ = 0;   // the time used before the clock last started
    qint64 runningSinceMs_ = 0; // the steady clock when it last started
    qint64 shownAtUsedMs_ = 0;  // the time used when the current question came on screen
    qint64 lastRecordedUsedMs_ = 0;
    qint64 finalUsedMs_ = 0; // once handed in
    size_t nextWarning_ = 0; // in WarningMinutes
    std::unique_ptr<ExamCorrection> correction_;
};

} // namespace trasvelo::study
