// The fit against fsrs-rs's optimizer, on the synthetic students of fixed_students.h:
// fsrs_rs/journals.json holds their answers (study_export_journals wrote it), fsrs_rs/
// vectors.json what fsrs-rs 6.5.0 made of them (the npm package @open-spaced-repetition/binding
// 0.5.0, run by fsrs_rs/make_vectors.mjs): its parameters on each fold of the time-series
// split, its retrievability before every test answer, and its log loss and RMSE(bins).
#include "fixed_students.h"
#include "study/fsrs_evaluation.h"
#include "study/fsrs_memory_walk.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

using namespace trasvelo;
using namespace trasvelo::study;

namespace {

QJsonObject readJson(const QString& name) {
    QFile file(QStringLiteral(TRASVELO_FSRS_RS_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return QJsonDocument::fromJson(file.readAll()).object();
}

FsrsParameters parametersOf(const QJsonArray& a) {
    FsrsParameters w{};
    for (int i = 0; i < int(w.size()); ++i)
        w[std::size_t(i)] = a.at(i).toDouble();
    return w;
}

struct Student {
    QString name;
    double guess = 0;
    FsrsParameters trueParameters{};
    StudentAnswers answers;
    // fsrs-rs's
    std::vector<FsrsParameters> rsFolds;
    std::vector<double> rsRecall;
    double rsLogLoss = 0;
    double rsRmseBins = 0;
    // the fit here
    FitEvaluation evaluation;
};

// The mean difference between the retrievability before each test answer by each fold's
// parameters and by the parameters that made the answers.
double recallGap(const Student& s, const TimeSeriesSplit& split,
                 const std::vector<FsrsParameters>& folds) {
    const std::vector<double> fitted = testRecall(s.answers, split, folds);
    const std::vector<double> truth =
        testRecall(s.answers, split, std::vector<FsrsParameters>(folds.size(), s.trueParameters));
    double sum = 0;
    for (std::size_t k = 0; k < fitted.size(); ++k)
        sum += std::abs(fitted[k] - truth[k]);
    return sum / double(fitted.size());
}

} // namespace

class TestFsrsFitAgainstFsrsRs : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void theJournalsAreTheGenerators();
    void theModelAndTheScoresAreFsrsRss();
    void withoutTheGuessTheFitIsFsrsRss();
    void withGuessesTheGuessAwareFitBeatsFsrsRs();
    void theFitFindsTheMemoryThatMadeTheAnswers();

  private:
    std::vector<Student> students_;
};

void TestFsrsFitAgainstFsrsRs::initTestCase() {
    const QJsonArray journals = readJson(QStringLiteral("journals.json"))["students"].toArray();
    const QJsonObject vectors = readJson(QStringLiteral("vectors.json"));
    qInfo("fsrs-rs: %s", qPrintable(vectors["generator"].toString()));
    const QJsonArray fitted = vectors["students"].toArray();
    QCOMPARE(fitted.size(), journals.size());
    for (qsizetype k = 0; k < journals.size(); ++k) {
        const QJsonObject j = journals.at(k).toObject();
        const QJsonObject v = fitted.at(k).toObject();
        Student s;
        s.name = j["name"].toString();
        QCOMPARE(v["name"].toString(), s.name);
        s.guess = j["guess"].toDouble();
        s.trueParameters = parametersOf(j["trueParameters"].toArray());
        std::int64_t order = 0;
        for (const QJsonValue& a : j["answers"].toArray()) {
            const QJsonArray answer = a.toArray();
            const std::size_t q = std::size_t(answer.at(0).toInt());
            if (s.answers.size() <= q)
                s.answers.resize(q + 1);
            s.answers[q].push_back({order++, answer.at(1).toInt(), answer.at(2).toInt() == 1});
        }
        for (const QJsonValue& f : v["folds"].toArray())
            s.rsFolds.push_back(parametersOf(f.toArray()));
        for (const QJsonValue& r : v["testRecall"].toArray())
            s.rsRecall.push_back(r.toDouble());
        s.rsLogLoss = v["logLoss"].toDouble();
        s.rsRmseBins = v["rmseBins"].toDouble();
        // The program's model, three answers to choose from, for every student: for one who
        // never guesses, the fit without the guess term is the one that matches.
        FitSettings settings;
        settings.guess = ThreeAnswerGuess;
        settings.threads = 2;
        const std::optional<FitEvaluation> evaluation = evaluateFit(s.answers, settings);
        QVERIFY(evaluation);
        s.evaluation = *evaluation;
        students_.push_back(s);
        const FitEvaluation& e = s.evaluation;
        qInfo("%s (guesses %.3f, %zu test answers), log loss / RMSE(bins): defaults %.4f / "
              "%.4f, fitted %.4f / %.4f, fitted without the guess %.4f / %.4f, fsrs-rs %.4f / "
              "%.4f",
              qPrintable(s.name), s.guess, e.fitted.answers, e.defaults.logLoss,
              e.defaults.rmseBins, e.fitted.logLoss, e.fitted.rmseBins,
              e.fittedWithoutGuess.logLoss, e.fittedWithoutGuess.rmseBins, s.rsLogLoss,
              s.rsRmseBins);
    }
}

void TestFsrsFitAgainstFsrsRs::theJournalsAreTheGenerators() {
    // The committed answers are what the generator makes today: else the vectors are stale.
    const std::vector<testing::FixedStudent> fixed = testing::fixedStudents();
    QCOMPARE(fixed.size(), students_.size());
    for (std::size_t k = 0; k < fixed.size(); ++k) {
        const SyntheticStudent made = makeSyntheticStudent(fixed[k].profile);
        const Student& s = students_[k];
        QCOMPARE(QString::fromStdString(fixed[k].name), s.name);
        QVERIFY(made.trueParameters == s.trueParameters);
        QCOMPARE(made.guess, s.guess);
        // Question by question, the same answers in the same order among all.
        QVERIFY(made.answers.size() >= s.answers.size());
        std::vector<std::pair<std::int64_t, std::size_t>> madeOrder, readOrder;
        for (std::size_t q = 0; q < made.answers.size(); ++q) {
            const AnswerHistory& a = made.answers[q];
            const AnswerHistory none;
            const AnswerHistory& b = q < s.answers.size() ? s.answers[q] : none;
            QCOMPARE(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i) {
                QCOMPARE(a[i].days, b[i].days);
                QCOMPARE(a[i].right, b[i].right);
                madeOrder.push_back({a[i].order, q});
                readOrder.push_back({b[i].order, q});
            }
        }
        std::sort(madeOrder.begin(), madeOrder.end());
        std::sort(readOrder.begin(), readOrder.end());
        for (std::size_t i = 0; i < madeOrder.size(); ++i)
            QCOMPARE(madeOrder[i].second, readOrder[i].second);
    }
}

void TestFsrsFitAgainstFsrsRs::theModelAndTheScoresAreFsrsRss() {
    // With fsrs-rs's parameters on each fold, the retrievability here before every test
    // answer is fsrs-rs's own, and so are the log loss and RMSE(bins) on the split.
    for (const Student& s : students_) {
        const TimeSeriesSplit split(s.answers);
        const std::vector<double> recall = testRecall(s.answers, split, s.rsFolds);
        QCOMPARE(recall.size(), s.rsRecall.size());
        for (std::size_t k = 0; k < recall.size(); ++k) {
            QVERIFY2(std::abs(recall[k] - s.rsRecall[k]) < 2e-5,
                     qPrintable(QStringLiteral("%1, test answer %2: R %3, fsrs-rs %4")
                                    .arg(s.name)
                                    .arg(k)
                                    .arg(recall[k])
                                    .arg(s.rsRecall[k])));
        }
        const ForecastScore score = scoreTestAnswers(s.answers, split, recall, 0);
        QVERIFY(std::abs(score.logLoss - s.rsLogLoss) < 1e-5);
        QVERIFY(std::abs(score.rmseBins - s.rsRmseBins) < 1e-5);
    }
}

void TestFsrsFitAgainstFsrsRs::withoutTheGuessTheFitIsFsrsRss() {
    for (const Student& s : students_) {
        const double here = s.evaluation.fittedWithoutGuess.logLoss;
        QVERIFY2(here <= 1.01 * s.rsLogLoss,
                 qPrintable(QStringLiteral("%1: log loss %2, fsrs-rs %3")
                                .arg(s.name)
                                .arg(here)
                                .arg(s.rsLogLoss)));
    }
}

void TestFsrsFitAgainstFsrsRs::withGuessesTheGuessAwareFitBeatsFsrsRs() {
    int guessing = 0;
    for (const Student& s : students_) {
        if (s.guess == 0)
            continue;
        ++guessing;
        const ForecastScore& here = s.evaluation.fitted;
        QVERIFY2(here.logLoss < s.rsLogLoss && here.rmseBins < s.rsRmseBins,
                 qPrintable(QStringLiteral("%1: log loss %2, RMSE(bins) %3; fsrs-rs %4, %5")
                                .arg(s.name)
                                .arg(here.logLoss)
                                .arg(here.rmseBins)
                                .arg(s.rsLogLoss)
                                .arg(s.rsRmseBins)));
    }
    QCOMPARE(guessing, 2);
}

void TestFsrsFitAgainstFsrsRs::theFitFindsTheMemoryThatMadeTheAnswers() {
    // The fit whose guess is the student's own. Near: the retrievability the fitted
    // parameters give before the test answers lies on
    // average within 0.03 of the one the student's own parameters give; for a memory far from
    // the defaults (theirs more than 0.05 away), within half the defaults' distance; and with
    // guesses in the answers, nearer than fsrs-rs's, which takes the guesses for memory.
    for (const Student& s : students_) {
        const TimeSeriesSplit split(s.answers);
        std::vector<FsrsParameters> fitted;
        for (const FsrsFit& f :
             s.guess > 0 ? s.evaluation.foldFits : s.evaluation.foldFitsWithoutGuess)
            fitted.push_back(f.parameters);
        const double gap = recallGap(s, split, fitted);
        const double defaultsGap = recallGap(
            s, split, std::vector<FsrsParameters>(fitted.size(), Fsrs::DefaultParameters));
        const double rsGap = recallGap(s, split, s.rsFolds);
        qInfo("%s: mean |R - R of the true parameters| on the test answers: fitted %.4f, "
              "defaults %.4f, fsrs-rs %.4f",
              qPrintable(s.name), gap, defaultsGap, rsGap);
        QVERIFY(gap < 0.03);
        if (defaultsGap > 0.05)
            QVERIFY(gap < defaultsGap / 2);
        if (s.guess > 0)
            QVERIFY(gap < rsGap);
    }
}

QTEST_GUILESS_MAIN(TestFsrsFitAgainstFsrsRs)
#include "test_fsrs_fit_against_fsrs_rs.moc"
