/*
 * Gathers the journal's answers into one history per question, fits FSRS to them and packs the
 * result into a record. The last answer's id and the total count travel from readJournalStudent
 * through JournalStudent into that record, and refitDue later weighs the count against the
 * journal's current one.
 */
#include "study/student_fit.h"

#include "study/calendar.h"
#include "study/fsrs_evaluation.h"
#include "study/fsrs_optimizer.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>
#include <unordered_map>

namespace trasvelo::study {

int readJournalStudent(JournalReader& journal, JournalStudent& out) {
    out = JournalStudent();
    if (const int rc = journal.beginRead(); rc != SQLITE_OK)
        return rc;
    std::vector<JournalIdentityChange> changes;
    int rc = journal.lastAnswerId(out.lastAnswer);
    if (rc == SQLITE_OK)
        rc = journal.identityChanges(changes);
    // lastAnswerId succeeds with SQLITE_OK and identityChanges with SQLITE_DONE, so this one test
    // catches a failure of either.
    if (rc != SQLITE_DONE) {
        journal.endRead();
        return rc;
    }
    const IdentityResolver resolver(changes);
    std::unordered_map<QuestionIdentity, size_t> index;
    index.reserve(size_t(out.lastAnswer / 4 + 16));
    std::vector<qint64> lastDay; // of each question: the latest of its answers' days
    rc = journal.forEachAnswerBrief(0, out.lastAnswer, [&](const JournalAnswer& a) {
        const QuestionIdentity q =
            resolver.empty() ? a.question : resolver.current(a.question, a.timeMs);
        const qint64 day = studyDay(a.timeMs, a.utcOffsetMinutes);
        const auto [it, added] = index.try_emplace(q, out.answers.size());
        if (added) {
            out.answers.emplace_back();
            lastDay.push_back(day);
        }
        const size_t k = it->second;
        const int days = added ? 0 : int(studyDayGap(lastDay[k], day));
        out.answers[k].push_back({out.count++, days, a.right()});
        // Keeping the latest day stops a step back from widening the next gap: days 10, 9, 11 give
        // gaps 0, 0, 1, not 0, 0, 2.
        lastDay[k] = std::max(lastDay[k], day);
    });
    journal.endRead();
    return rc;
}

FsrsFitRecord fitJournalStudent(const JournalStudent& student, int threads) {
    FitSettings settings;
    settings.threads = threads;
    const FsrsFit fit = FsrsOptimizer(settings).fit(student.answers);
    FsrsFitRecord record;
    record.lastAnswer = student.lastAnswer;
    record.answers = student.count;
    record.learned = qint64(fit.answers);
    record.stage = int(fit.stage);
    record.guess = settings.guess;
    record.parameters = fit.parameters;
    // Without an evaluation the record's score fields keep their initial values.
    if (const std::optional<FitEvaluation> e = evaluateFit(student.answers, settings)) {
        record.testAnswers = qint64(e->fitted.answers);
        record.defaults = {e->defaults.logLoss, e->defaults.rmseBins};
        record.fitted = {e->fitted.logLoss, e->fitted.rmseBins};
        record.fittedWithoutGuess = {e->fittedWithoutGuess.logLoss, e->fittedWithoutGuess.rmseBins};
    }
    return record;
}

bool refitDue(const std::optional<FsrsFitRecord>& last, qint64 answersNow) {
    if (answersNow < qint64(FitSettings().minimumForInitialStabilities))
        return false;
    // The base is all answers read, not those learned from: after a fit on 1000, 1099 is too few
    // and 1101 enough.
    return !last || double(answersNow) >= double(last->answers) * (1 + RefitGrowth);
}

int fitThreads() {
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

} // namespace trasvelo::study
