/*
 * Simulates a student day by day and records every answer with its day. Two memories run side by
 * side for each question: the true one, with the student's own parameters, decides whether an
 * answer is right, and the scheduler's, with the default parameters, decides when the question
 * comes back. All chance comes from one StudyRandom, so adding, removing or reordering a draw
 * changes what follows for the same seed.
 */
#include "study/synthetic_student.h"

#include "study/fsrs_memory_walk.h"
#include "study/parameter_bounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace trasvelo::study {

// The four words come out different from one another, so the state cannot be all zeros, from which
// next() would return nothing but 0.
StudyRandom::StudyRandom(std::uint64_t seed) {
    for (std::uint64_t& s : s_) {
        seed += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        s = z ^ (z >> 31);
    }
}

std::uint64_t StudyRandom::next() {
    const auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double StudyRandom::uniform() {
    // The top 53 bits fill a double exactly; the largest result is 1 - 2^-53, never 1.
    return double(next() >> 11) * 0x1.0p-53;
}

double StudyRandom::normal() {
    // Turned round because the logarithm of 0 is infinite. Each call takes two draws and keeps
    // nothing for the next call.
    const double u = 1 - uniform(); // in (0, 1]
    const double v = uniform();
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
}

std::size_t StudyRandom::below(std::size_t n) {
    // Rounds down: a draw of 0.75 with n = 10 gives 7.
    return std::size_t(uniform() * double(n));
}

namespace {

// The review's rule for guesses (study/review_schedule): until a question has been
// answered right on two different days since its last wrong answer, it waits at most 2 days.
constexpr int GuessInterval = 2;

struct SimulatedQuestion {
    bool introduced = false;
    MemoryState truth;                    // the student's memory
    std::optional<MemoryState> scheduled; // the scheduler's view of it
    int lastDay = 0;
    int dueDay = 0;
    int rightDays = 0;
    // -1 is no day of the study, so a right answer on day 0 counts as a new right day.
    int lastRightDay = -1;
    int sessionSeen = -1;
};

} // namespace

SyntheticStudent makeSyntheticStudent(const SyntheticStudentProfile& profile) {
    StudyRandom random(profile.seed);
    SyntheticStudent student;
    student.guess = profile.guess;
    for (std::size_t i = 0; i < student.trueParameters.size(); ++i) {
        student.trueParameters[i] =
            Fsrs::DefaultParameters[i] * std::exp(profile.parameterSpread * random.normal());
    }
    // Given parameters replace the drawn ones only after the draws are made, so the later draws
    // stay the same either way.
    if (profile.parameters)
        student.trueParameters = *profile.parameters;
    clipToBounds(student.trueParameters);
    const FsrsMemoryWalk memory(student.trueParameters);
    const Fsrs scheduler;

    std::vector<SimulatedQuestion> questions(std::size_t(profile.questions));
    student.answers.resize(questions.size());
    student.answerDays.resize(questions.size());
    std::size_t nextNew = 0;
    std::int64_t order = 0;
    for (int day = 0; day < profile.days; ++day) {
        const bool paused =
            day >= profile.pauseStart && day < profile.pauseStart + profile.pauseDays;
        // The draw comes before the test of the pause, so a paused day uses up as many draws as a
        // day without a session. At 4 sessions a week a day has one with chance 4/7; from 7 up,
        // every day outside the pause has one.
        if (random.uniform() >= profile.sessionsPerWeek / 7 || paused)
            continue;
        // The due questions, most overdue first, then new ones; then shuffled.
        std::vector<std::size_t> due;
        // Questions below nextNew have all been answered at least once, since a session is played
        // to its end unless the whole simulation stops.
        for (std::size_t q = 0; q < nextNew; ++q) {
            if (questions[q].dueDay <= day)
                due.push_back(q);
        }
        // Stable, so questions due the same day stay in index order and the session is the same
        // with every library.
        std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
            return questions[a].dueDay < questions[b].dueDay;
        });
        std::vector<std::size_t> session;
        for (std::size_t q : due) {
            if (int(session.size()) >= profile.reviewsPerSession)
                break;
            // A question put off takes no place in the session and keeps its due day, so it ranks
            // as more overdue next time.
            if (random.uniform() >= profile.putOff)
                session.push_back(q);
        }
        // New questions come on top of reviewsPerSession, not out of it.
        for (int n = 0; n < profile.newPerSession && nextNew < questions.size(); ++n)
            session.push_back(nextNew++);
        // Shuffled by hand with below(), because std::shuffle may order differently from one
        // library to another.
        for (std::size_t i = session.size(); i > 1; --i)
            std::swap(session[i - 1], session[random.below(i)]);

        for (std::size_t k = 0; k < session.size(); ++k) {
            if (student.answerCount >= profile.maximumAnswers)
                return student;
            // Copied, not referenced: the push_back below can move the session's storage, and it
            // also lengthens this loop.
            const std::size_t q = session[k];
            SimulatedQuestion& question = questions[q];
            const bool first = !question.introduced;
            const int days = first ? 0 : day - question.lastDay;
            const double known = first ? profile.priorKnowledge
                                       : memory.retrievability(days, question.truth.stability);
            const bool right = random.uniform() < rightChance(known, profile.guess);
            student.answers[q].push_back({order++, days, right});
            student.answerDays[q].push_back(day);
            ++student.answerCount;

            // Moved on only after the answer is drawn, since the chance rests on the memory as it
            // was before it.
            question.truth =
                first ? memory.start(right) : memory.advance(question.truth, days, right);
            question.scheduled = scheduler.next(question.scheduled, days, right);
            question.introduced = true;
            question.lastDay = day;
            if (!right) {
                // Right on day 3, then wrong and right again on day 5, leaves 1: the count starts
                // over, and a second day is still needed.
                question.rightDays = 0;
            } else if (question.lastRightDay != day) {
                ++question.rightDays;
                question.lastRightDay = day;
            }
            int interval = scheduler.nextInterval(question.scheduled->stability);
            if (question.rightDays < 2)
                interval = std::min(interval, GuessInterval);
            const double waited =
                std::round(interval * std::exp(profile.intervalNoise * random.normal()));
            // At least one day, so the question is not due again today. An interval of 10 with a
            // normal draw of 1 and noise 0.2 waits 10 × 1.22, rounded to 12 days.
            question.dueDay = day + std::max(1, int(waited));
            // A wrong answer comes again at the end of the session, once.
            if (!right && question.sessionSeen != day && random.uniform() < profile.repeatWrong)
                session.push_back(q);
            // Set after the test above, so the first wrong answer of the day can be repeated and a
            // second one cannot.
            question.sessionSeen = day;
        }
    }
    return student;
}

} // namespace trasvelo::study
