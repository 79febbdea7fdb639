// How today's review orders the questions due when --max cuts the queue, and how it holds back
// a question right on one day only (the rule for guesses), measured on synthetic students
// (study/queue_simulation): the expected number of questions each student recalls at the end
// of 60 days of study with a daily limit, under each order and rule. Prints figures; asserts
// nothing.
#include "study/queue_simulation.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace trasvelo::study;

namespace {

// Sorts by a priority, highest first, then by identity.
template <typename Priority> QueueOrder byPriority(Priority priority) {
    return [priority](std::vector<DueQuestion>& due, const Fsrs& fsrs) {
        std::vector<std::pair<double, DueQuestion>> keyed;
        for (const DueQuestion& d : due)
            keyed.push_back({priority(d, fsrs), d});
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second.question < b.second.question;
        });
        for (std::size_t i = 0; i < due.size(); ++i)
            due[i] = keyed[i].second;
    };
}

struct NamedOrder {
    const char* name;
    QueueOrder order;
};

std::vector<NamedOrder> orders() {
    const auto review = [](std::vector<DueQuestion>& due, const Fsrs& fsrs) {
        orderDueQuestions(due, fsrs);
    };
    return {
        {"most overdue, then lowest R", byPriority([](const DueQuestion& d, const Fsrs&) {
             return double(d.overdueDays) - d.retrievability / 2;
         })},
        {"lowest R",
         byPriority([](const DueQuestion& d, const Fsrs&) { return -d.retrievability; })},
        {"highest R",
         byPriority([](const DueQuestion& d, const Fsrs&) { return d.retrievability; })},
        {"least overdue",
         byPriority([](const DueQuestion& d, const Fsrs&) { return -double(d.overdueDays); })},
        {"most recalls saved at 3 days",
         byPriority([](const DueQuestion& d, const Fsrs& f) { return recallsSaved(f, d, 3); })},
        {"most recalls saved at 30 days",
         byPriority([](const DueQuestion& d, const Fsrs& f) { return recallsSaved(f, d, 30); })},
        {"the review's: at 7 days", review},
    };
}

struct Scenario {
    std::string name;
    QueueScenario base;
};

std::vector<Scenario> scenarios() {
    std::vector<Scenario> all;
    for (const bool lucky : {false, true}) {
        for (const bool fitted : {false, true}) {
            QueueScenario steady;
            steady.dailyLimit = 30;
            steady.newPerDay = 20;
            steady.luckyGuessIsRecall = lucky;
            steady.scheduleByTrueParameters = fitted;
            QueueScenario tight = steady;
            tight.dailyLimit = 15;
            tight.newPerDay = 10;
            QueueScenario backlog = steady;
            backlog.warmUpDays = 90;
            backlog.pauseDays = 21;
            backlog.newPerDay = 5;
            const std::string how = std::string(lucky ? "guess=recall" : "guess teaches nothing") +
                                    (fitted ? ", fitted" : ", defaults");
            all.push_back({"steady 20/30, " + how, steady});
            all.push_back({"tight 10/15, " + how, tight});
            all.push_back({"back from a pause, " + how, backlog});
        }
    }
    return all;
}

constexpr int Students = 100;

// The rule for guesses, under the review's order: each rule's questions recalled at the end
// and reviews done, on the same students.
// The sums over the students of one way of studying a scenario, and how many students it left
// better or worse off than the first way tallied into `first` (empty until then).
struct Tally {
    double knowledge = 0, meanKnowledge = 0, reviews = 0;
    int better = 0, worse = 0;
};

template <typename Study>
Tally tally(std::vector<double>& first, Study study, const QueueScenario& base) {
    const bool isFirst = first.empty();
    Tally t;
    for (int k = 0; k < Students; ++k) {
        QueueScenario s = base;
        s.seed = 100 + std::uint64_t(k);
        const QueueOutcome out = study(s);
        if (isFirst)
            first.push_back(out.knowledge);
        t.better += out.knowledge > first[size_t(k)] + 1e-9 ? 1 : 0;
        t.worse += out.knowledge < first[size_t(k)] - 1e-9 ? 1 : 0;
        t.knowledge += out.knowledge;
        t.meanKnowledge += out.meanKnowledge;
        t.reviews += out.reviews;
    }
    return t;
}

void guessRules() {
    struct NamedRule {
        const char* name;
        GuessRule rule;
    };
    const std::vector<NamedRule> rules = {
        {"at most 2 days until 2 right days", {2, 2}},
        {"none (FSRS alone)", {2, 0}},
        {"at most 1 day until 2 right days", {1, 2}},
        {"at most 3 days until 2 right days", {3, 2}},
        {"at most 2 days until 3 right days", {2, 3}},
    };
    const auto review = [](std::vector<DueQuestion>& due, const Fsrs& fsrs) {
        orderDueQuestions(due, fsrs);
    };
    std::printf("The rule for guesses, under the review's order: the mean over %d students of the "
                "questions recalled at the end of 60 days, of the reviews done, and the students "
                "each rule left better / worse off than the first rule\n",
                Students);
    for (const Scenario& scenario : scenarios()) {
        std::printf("%s\n", scenario.name.c_str());
        std::vector<double> first;
        for (const NamedRule& r : rules) {
            const Tally t = tally(
                first,
                [&](QueueScenario& s) {
                    s.guessRule = r.rule;
                    return simulateQueue(s, review);
                },
                scenario.base);
            std::printf("  %-36s %7.1f %7.0f  %3d / %3d\n", r.name, t.knowledge / Students,
                        t.reviews / Students, t.better, t.worse);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<NamedOrder> all = orders();
    std::printf("The order of the questions due when the daily limit cuts them: the mean over %d "
                "students of the questions recalled at the end of 60 days (and the mean over "
                "the days), and the students each order left better / worse off than the first "
                "order\n",
                Students);
    for (const Scenario& scenario : scenarios()) {
        std::printf("%s\n", scenario.name.c_str());
        std::vector<double> first;
        for (const NamedOrder& o : all) {
            const Tally t = tally(
                first, [&](QueueScenario& s) { return simulateQueue(s, o.order); }, scenario.base);
            std::printf("  %-30s %7.1f %7.1f  %3d / %3d\n", o.name, t.knowledge / Students,
                        t.meanKnowledge / Students, t.better, t.worse);
        }
    }
    guessRules();
    return 0;
}
