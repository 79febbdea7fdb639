/*
 * Plays a student's study day by day, keeping two memories of each question: the true one, which
 * decides whether an answer is recalled, and the review's, which sees only right or wrong and
 * decides when the question is due. Each session collects the due questions, lets the caller's
 * order sort them, answers them up to the limit and then introduces new ones. Knowledge is always
 * measured by the true memory.
 */
#include "study/queue_simulation.h"

#include "study/fsrs_memory_walk.h"
#include "study/parameter_bounds.h"
#include "study/synthetic_student.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace trasvelo::study {
namespace {

struct SimulatedQuestion {
    explicit SimulatedQuestion(std::uint64_t seed) : random(seed) {}
    // Each question draws its answers from a generator of its own, so that two orders of the
    // same student differ in what they schedule, not in their luck.
    StudyRandom random;
    bool introduced = false;
    MemoryState truth; // the student's memory
    QuestionHistory history;
    QuestionSchedule schedule; // the review's view of it
    int lastDay = 0;
};

} // namespace

QueueOutcome simulateQueue(const QueueScenario& scenario, const QueueOrder& order) {
    // Draws only the parameters and the session days, so both are the same for every order tried
    // with one seed.
    StudyRandom random(scenario.seed);
    FsrsParameters truth;
    // The factor is an exponential, so it stays positive: at a spread of 0.3, a draw of 1
    // multiplies a default by about 1.35.
    for (std::size_t i = 0; i < truth.size(); ++i)
        truth[i] =
            Fsrs::DefaultParameters[i] * std::exp(scenario.parameterSpread * random.normal());
    clipToBounds(truth);
    const FsrsMemoryWalk memory(truth);
    const Fsrs scheduler(scenario.scheduleByTrueParameters ? truth : Fsrs::DefaultParameters);

    std::vector<SimulatedQuestion> questions;
    // Without the multiplier, question 1 of seed 1 would share its generator with question 0 of
    // seed 2.
    for (int q = 0; q < scenario.questions; ++q)
        questions.emplace_back(scenario.seed * 0x9e3779b97f4a7c15ULL + std::uint64_t(q));
    std::size_t nextNew = 0;
    QueueOutcome outcome;
    const int firstMeasured = scenario.warmUpDays + scenario.pauseDays;
    const int end = firstMeasured + scenario.days;

    const auto answer = [&](std::size_t q, int day, bool measured) {
        SimulatedQuestion& question = questions[q];
        const bool first = !question.introduced;
        const int days = first ? 0 : day - question.lastDay;
        const double known =
            first ? scenario.priorKnowledge : memory.retrievability(days, question.truth.stability);
        const bool recalled = question.random.uniform() < known;
        // The guess is drawn before `recalled` is tested, so each answer takes both draws and the
        // question's later luck stays aligned. With 0.3 known and a guess of 1/3, right comes to
        // about 0.53.
        const bool right = question.random.uniform() < scenario.guess || recalled;
        const bool learnt = scenario.luckyGuessIsRecall ? right : recalled;
        question.truth =
            first ? memory.start(learnt) : memory.advance(question.truth, days, learnt);
        question.history.add(scheduler, {day, right});
        question.schedule = question.history.schedule(scheduler, scenario.guessRule);
        question.introduced = true;
        question.lastDay = day;
        if (measured && !first) {
            ++outcome.reviews;
            outcome.recalls += recalled ? 1 : 0;
        }
    };

    const auto knowledgeOn = [&](int day) {
        double sum = 0;
        // Questions are introduced in index order, so those below `nextNew` are the ones with a
        // memory.
        for (std::size_t q = 0; q < nextNew; ++q)
            sum += memory.retrievability(day - questions[q].lastDay, questions[q].truth.stability);
        return sum;
    };
    std::vector<DueQuestion> due;
    for (int day = 0; day < end; ++day) {
        const bool measured = day >= firstMeasured;
        // Comes before the session draw, so measured days without a session count in the mean too.
        if (measured)
            outcome.meanKnowledge += knowledgeOn(day) / scenario.days;
        if (day >= scenario.warmUpDays && !measured)
            continue; // the pause
        if (random.uniform() >= scenario.sessionChance)
            continue;
        due.clear();
        // The list is complete before any answer, so no question is asked twice in a session.
        for (std::size_t q = 0; q < nextNew; ++q) {
            const SimulatedQuestion& question = questions[q];
            if (question.schedule.dueDay <= day)
                due.push_back({QuestionIdentity(q), day - question.schedule.dueDay,
                               scheduler.retrievability(double(day - question.lastDay),
                                                        question.schedule.memory.stability),
                               question.schedule.memory, day - question.lastDay});
        }
        order(due, scheduler);
        const std::size_t limit = measured ? std::size_t(scenario.dailyLimit) : SIZE_MAX;
        for (std::size_t k = 0; k < due.size() && k < limit; ++k)
            answer(std::size_t(due[k].question), day, measured);
        for (int n = 0; n < scenario.newPerDay && nextNew < questions.size(); ++n)
            answer(nextNew++, day, measured);
    }
    outcome.knowledge = knowledgeOn(end);
    return outcome;
}

} // namespace trasvelo::study
