/*
 * Runs one sitting of a mock exam from its start, or from its recorded events, through to the
 * correction. Moves on a question, tick() and handIn() first pass through live(), which hands the
 * exam in once the time is up and refuses the late move. Changes go to the recorder as events
 * stamped with the time used, and takenUp() replays such events to rebuild answers, flags and
 * time. Both new and resumed sittings end in finish(), which writes the closing rows only while
 * the state is Running and then builds the correction.
 */
#include "study/exam_sitting.h"

#include "study/exam_score.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace trasvelo::study {

namespace {

constexpr qint64 MinuteMs = 60'000;
// The text getters return references, so the empty text for a place out of range has to outlive
// the call.
const QString NoText;

} // namespace

// paper_ is declared first in the class and so is initialised first; orders_ and questions_ read
// it after the parameter has been moved from.
ExamSitting::ExamSitting(ExamPaper paper, JournalClock& clock, SittingRecorder& recorder,
                         State state)
    : paper_(std::move(paper)), clock_(clock), recorder_(recorder),
      orders_(answerOrders(paper_.seed, int(paper_.questions.size()))),
      questions_(paper_.questions.size()), state_(state) {}

ExamSitting::ExamSitting(ExamPaper paper, JournalClock& clock, SittingRecorder& recorder)
    : ExamSitting(std::move(paper), clock, recorder, State::Running) {
    // The state is already Running here, so this start must be set before skipWarningsPassed()
    // asks for the time left.
    runningSinceMs_ = clock_.steadyMs();
    const qint64 now = clock_.utcMs();
    recorder_.started(paper_, now, clock_.utcOffsetMinutes(now));
    skipWarningsPassed();
    if (questions_.empty())
        finish(HandIn::Student);
}

std::unique_ptr<ExamSitting> ExamSitting::takenUp(ExamPaper paper,
                                                  const std::vector<SittingEvent>& events,
                                                  JournalClock& clock, SittingRecorder& recorder) {
    // The constructor that sets the state is private, so std::make_unique could not call it.
    std::unique_ptr<ExamSitting> s(
        new ExamSitting(std::move(paper), clock, recorder, State::Waiting));
    const int n = s->count();
    std::optional<HandIn> ended;
    for (const SittingEvent& e : events) {
        if (e.usedMs < 0)
            continue;
        const bool onAQuestion = e.question >= 0 && e.question < n;
        switch (e.kind) {
        case SittingEvent::Kind::Answer:
            // The field is later used as an index into the three texts, hence the range 0 to 2.
            // This continue leaves the whole turn of the loop, so a rejected event does not
            // advance the time used either.
            if (!onAQuestion || (e.chosen && (int(*e.chosen) < 0 || int(*e.chosen) > 2)))
                continue;
            s->questions_[size_t(e.question)].chosen = e.chosen;
            s->questions_[size_t(e.question)].answerRecorded = true;
            s->questions_[size_t(e.question)].onScreenMs = std::max<qint64>(e.onScreenMs, 0);
            s->current_ = e.question;
            break;
        case SittingEvent::Kind::Flag:
            if (!onAQuestion)
                continue;
            s->questions_[size_t(e.question)].flagged = e.flagged;
            s->current_ = e.question;
            break;
        case SittingEvent::Kind::Time:
            break;
        case SittingEvent::Kind::HandedIn:
            ended = e.handIn;
            break;
        }
        // The time used never goes back and never passes the allowance: events at 15000, 30000 and
        // 20000 ms leave 30000.
        s->usedBeforeMs_ = std::min(std::max(s->usedBeforeMs_, e.usedMs), s->allowedMs());
        if (ended)
            break;
    }
    s->lastRecordedUsedMs_ = s->usedBeforeMs_;
    // The next stretch on screen starts from the restored time, so time already used is not added
    // to the current question again.
    s->shownAtUsedMs_ = s->usedBeforeMs_;
    if (ended) {
        // Corrected again from what was recorded; its end is recorded already.
        s->finalUsedMs_ = s->usedBeforeMs_;
        s->state_ = State::HandedIn;
        for (QuestionState& q : s->questions_)
            q.answerRecorded = true;
        s->finish(*ended);
    } else if (s->remainingMs() <= 0 || n == 0) {
        s->state_ = State::Running; // for finish(), which records the end
        s->runningSinceMs_ = clock.steadyMs();
        // With the whole allowance used, usedMs() is capped there and the end is recorded at
        // exactly the time allowed.
        s->usedBeforeMs_ = s->allowedMs();
        s->finish(HandIn::TimeUp);
    } else {
        s->skipWarningsPassed();
    }
    return s;
}

const QString& ExamSitting::questionText(int question) const {
    if (question < 0 || question >= count())
        return NoText;
    return paper_.questions[size_t(question)].text;
}

const QString& ExamSitting::answerText(int question, int position) const {
    if (question < 0 || question >= count() || position < 1 || position > 3)
        return NoText;
    // Places count from 1 on screen and from 0 in the order: if the order begins with field 2,
    // place 1 shows the text of field 2.
    const ChosenAnswer field = orders_[size_t(question)][size_t(position - 1)];
    return paper_.questions[size_t(question)].fields[size_t(field)];
}

// The inverse of the lookup in answerText(): it gives the place, from 1, where a field stands. It
// does not check the question, so callers pass a valid one.
int ExamSitting::positionOf(int question, ChosenAnswer field) const {
    const AnswerOrder& order = orders_[size_t(question)];
    return int(std::find(order.begin(), order.end(), field) - order.begin()) + 1;
}

int ExamSitting::chosen(int question) const {
    if (question < 0 || question >= count() || !questions_[size_t(question)].chosen)
        return 0;
    return positionOf(question, *questions_[size_t(question)].chosen);
}

bool ExamSitting::flagged(int question) const {
    return question >= 0 && question < count() && questions_[size_t(question)].flagged;
}

int ExamSitting::answeredCount() const {
    return int(std::count_if(questions_.begin(), questions_.end(),
                             [](const QuestionState& q) { return q.chosen.has_value(); }));
}

int ExamSitting::flaggedCount() const {
    return int(std::count_if(questions_.begin(), questions_.end(),
                             [](const QuestionState& q) { return q.flagged; }));
}

qint64 ExamSitting::usedMs() const {
    switch (state_) {
    case State::Waiting:
        return usedBeforeMs_;
    case State::HandedIn:
        return finalUsedMs_;
    case State::Running:
        break;
    }
    // The cap keeps remainingMs() from going below 0 in a running sitting, however late the clock
    // is looked at.
    return std::min(usedBeforeMs_ + (clock_.steadyMs() - runningSinceMs_), paper_.allowedMs);
}

bool ExamSitting::live() {
    if (state_ != State::Running)
        return false;
    if (remainingMs() <= 0) {
        finish(HandIn::TimeUp);
        return false;
    }
    return true;
}

// The stored total excludes the stretch in progress, so that is added for the current question
// while the clock runs.
qint64 ExamSitting::onScreenMs(int question) const {
    qint64 ms = questions_[size_t(question)].onScreenMs;
    if (question == current_ && state_ == State::Running)
        ms += usedMs() - shownAtUsedMs_;
    return ms;
}

bool ExamSitting::goTo(int question) {
    if (question < 0 || question >= count() || !live())
        return false;
    if (question == current_)
        return true;
    // One reading closes the old question's stretch and opens the new one's, so no time is lost
    // between them: on screen from 40000 to 65000 ms adds 25000.
    const qint64 used = usedMs();
    questions_[size_t(current_)].onScreenMs += used - shownAtUsedMs_;
    shownAtUsedMs_ = used;
    current_ = question;
    return true;
}

bool ExamSitting::choose(int position) {
    if (position < 1 || position > 3 || !live())
        return false;
    QuestionState& q = questions_[size_t(current_)];
    const ChosenAnswer field = orders_[size_t(current_)][size_t(position - 1)];
    // A blank differs from every field, so a first choice is recorded as well as a change;
    // choosing the same place again writes no event.
    if (q.chosen != field) {
        q.chosen = field;
        recordAnswer(current_);
    }
    return true;
}

bool ExamSitting::clear() {
    if (!live())
        return false;
    QuestionState& q = questions_[size_t(current_)];
    if (q.chosen) {
        q.chosen.reset();
        recordAnswer(current_);
    }
    return true;
}

bool ExamSitting::setFlag(bool on) {
    if (!live())
        return false;
    QuestionState& q = questions_[size_t(current_)];
    if (q.flagged != on) {
        q.flagged = on;
        SittingEvent e;
        e.kind = SittingEvent::Kind::Flag;
        e.question = current_;
        e.flagged = on;
        record(e);
    }
    return true;
}

void ExamSitting::recordAnswer(int question) {
    QuestionState& q = questions_[size_t(question)];
    SittingEvent e;
    e.kind = SittingEvent::Kind::Answer;
    e.question = question;
    e.chosen = q.chosen;
    e.position = q.chosen ? positionOf(question, *q.chosen) : 0;
    e.onScreenMs = onScreenMs(question);
    record(e);
    q.answerRecorded = true;
}

// Taken by value so that the stamps can be filled in here. Any event, not just a Time one,
// restarts the wait until tick() records the time again.
void ExamSitting::record(SittingEvent e) {
    e.usedMs = usedMs();
    e.utcMs = clock_.utcMs();
    e.utcOffsetMinutes = clock_.utcOffsetMinutes(e.utcMs);
    lastRecordedUsedMs_ = e.usedMs;
    recorder_.record(e);
}

// Passes over marks already reached without announcing them: with exactly 5 minutes left, 10 and 5
// are skipped and 1 comes next. The marks must stay in descending order for this loop and the one
// in tick().
void ExamSitting::skipWarningsPassed() {
    const qint64 left = remainingMs();
    while (nextWarning_ < std::size(WarningMinutes) &&
           left <= WarningMinutes[nextWarning_] * MinuteMs)
        ++nextWarning_;
}

int ExamSitting::tick() {
    if (!live())
        return 0;
    if (usedMs() - lastRecordedUsedMs_ >= TimeRecordMs) {
        SittingEvent e;
        e.kind = SittingEvent::Kind::Time;
        record(e);
    }
    const qint64 left = remainingMs();
    int due = 0;
    // Several marks may be passed between two looks, and the last one wins: from 11 minutes left
    // to 4, both 10 and 5 are consumed and 5 is returned.
    while (nextWarning_ < std::size(WarningMinutes) &&
           left <= WarningMinutes[nextWarning_] * MinuteMs)
        due = WarningMinutes[nextWarning_++];
    return due;
}

bool ExamSitting::handIn() {
    if (!live())
        return false;
    finish(HandIn::Student);
    return true;
}

bool ExamSitting::goOn() {
    if (state_ != State::Waiting)
        return false;
    state_ = State::Running;
    // usedBeforeMs_ already holds the time restored from the events, so only a new start is needed
    // and the wait itself costs nothing.
    runningSinceMs_ = clock_.steadyMs();
    return true;
}

bool ExamSitting::handInAsItStands() {
    if (state_ != State::Waiting)
        return false;
    state_ = State::Running; // for finish(), at the time it had used
    runningSinceMs_ = clock_.steadyMs();
    finish(HandIn::AsItStood);
    return true;
}

// Closes the sitting if it is running, then corrects it. When takenUp() calls it with the state
// HandedIn, the first block is skipped and only the correction is built, from the restored answers
// and finalUsedMs_.
void ExamSitting::finish(HandIn how) {
    if (state_ == State::Running) {
        const qint64 used = usedMs();
        if (count() > 0)
            questions_[size_t(current_)].onScreenMs += used - shownAtUsedMs_;
        // Moving the start of the stretch up to now keeps onScreenMs() from counting it twice when
        // recordAnswer() asks below.
        shownAtUsedMs_ = used;
        // Every question of the sitting has a row: the ones never answered, a blank.
        for (int i = 0; i < count(); ++i)
            if (!questions_[size_t(i)].answerRecorded)
                recordAnswer(i);
        // Recorded after the blanks because takenUp() stops reading at this event.
        SittingEvent e;
        e.kind = SittingEvent::Kind::HandedIn;
        e.handIn = how;
        record(e);
        finalUsedMs_ = used;
        state_ = State::HandedIn;
    }

    auto c = std::make_unique<ExamCorrection>();
    c->handIn = how;
    c->questions = count();
    c->penalty = paper_.penalty;
    c->allowedMs = paper_.allowedMs;
    c->usedMs = finalUsedMs_;
    // Adding half the count rounds to the nearest millisecond: 200000 ms over 3 questions gives
    // 66667. An empty exam gives 0 instead of dividing by zero.
    c->perQuestionMs = count() ? (finalUsedMs_ + count() / 2) / count() : 0;
    // One tally per topic in the paper's order, so that a question's topic number indexes byTopic
    // directly.
    for (const QString& topic : paper_.topics)
        c->byTopic.push_back({topic});
    for (int i = 0; i < count(); ++i) {
        const ExamQuestion& q = paper_.questions[size_t(i)];
        CorrectedQuestion cq;
        cq.topic = q.topic;
        cq.record = q.record;
        cq.text = q.text;
        for (int p = 1; p <= 3; ++p)
            cq.answers[size_t(p - 1)] = answerText(i, p);
        cq.chosen = chosen(i);
        cq.right = positionOf(i, ChosenAnswer::Right);
        cq.flagged = questions_[size_t(i)].flagged;
        cq.onScreenMs = questions_[size_t(i)].onScreenMs;
        cq.explanation = q.explanation;
        int& tally = cq.isBlank() ? c->blank : cq.isRight() ? c->right : c->wrong;
        ++tally;
        // A question whose topic is out of range still counts in the exam's totals, but in no
        // topic's tally.
        if (q.topic >= 0 && size_t(q.topic) < c->byTopic.size()) {
            TopicTally& t = c->byTopic[size_t(q.topic)];
            ++(cq.isBlank() ? t.blank : cq.isRight() ? t.right : t.wrong);
        }
        c->all.push_back(std::move(cq));
    }
    c->hundredths = examScoreHundredths(c->right, c->wrong, c->questions, c->penalty);
    correction_ = std::move(c);
}

} // namespace trasvelo::study
