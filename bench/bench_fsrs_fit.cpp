// The fit of FSRS-6 to a student's answers (src/study), side by side with fsrs-rs's optimizer
// (the npm package @open-spaced-repetition/binding 0.5.0 pinned in tests/study/fsrs_rs, run by
// node where it is installed there: `cd tests/study/fsrs_rs && npm install`).
// 1. A journal of 1,000,000 answers to 100,000 questions (a synthetic student guessing among
//    three answers): the time of each fit and the log loss of its parameters on every answer
//    learned from (p = R, FSRS alone, as fsrs-rs fits it), and the guess-aware fit's time.
// 2. The thresholds for few answers: 80 synthetic students, trained on their first N answers
//    learned from and tested on the next 400; the mean log loss of the defaults, of the first
//    four alone and of all 21, and how many students each beat the defaults for.
// Prints figures; asserts nothing.
#include "bench_support.h"
#include "fixed_students.h"
#include "study/fsrs_evaluation.h"
#include "study/fsrs_memory_walk.h"
#include "study/fsrs_optimizer.h"
#include "study/synthetic_student.h"
#include "synthetic_journal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace trasvelo;
using namespace trasvelo::study;

namespace {

constexpr const char* BindingDir = TRASVELO_SOURCE_DIR "/tests/study/fsrs_rs";

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The answers in the order given, as bench_fit.mjs reads them.
void writeAnswers(const SyntheticStudent& student, const QString& path) {
    const std::vector<AnswerPlace> all = inTimeOrder(student.answers, false);
    QByteArray text = "{\"answers\": [";
    for (std::size_t k = 0; k < all.size(); ++k) {
        const StudyAnswer& a = student.answers[all[k].question][all[k].index];
        text += (k ? ",[" : "[") + QByteArray::number(qulonglong(all[k].question)) + ',' +
                QByteArray::number(a.days) + ',' + (a.right ? '1' : '0') + ']';
    }
    text += "]}\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The mean log loss of p = g + (1 - g) R over every predicted answer.
double inSampleLogLoss(const StudentAnswers& student, const FsrsParameters& w, double guess) {
    const FsrsMemoryWalk walk(w);
    std::vector<double> recall;
    double loss = 0;
    std::size_t n = 0;
    for (const AnswerHistory& answers : student) {
        walk.recallBeforeEachAnswer(answers, recall);
        for (std::size_t i = 0; i < answers.size(); ++i) {
            if (isPredicted(answers, i)) {
                loss += answerLogLoss(rightChance(recall[i], guess), answers[i].right);
                ++n;
            }
        }
    }
    return loss / double(n);
}

struct BindingRun {
    bool ran = false;
    QString why;
    double seconds = 0;
    FsrsParameters parameters{};
};

BindingRun runBinding(const QString& answersPath) {
    BindingRun run;
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        run.why = QStringLiteral("node is not installed");
        return run;
    }
    if (!QDir(QString::fromUtf8(BindingDir))
             .exists(QStringLiteral("node_modules/@open-spaced-repetition/binding"))) {
        run.why =
            QStringLiteral("the binding is not installed (cd tests/study/fsrs_rs && npm install)");
        return run;
    }
    QProcess process;
    process.setWorkingDirectory(QString::fromUtf8(BindingDir));
    process.start(node, {QStringLiteral("bench_fit.mjs"), answersPath});
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        run.why =
            QStringLiteral("node failed: ") + QString::fromUtf8(process.readAllStandardError());
        return run;
    }
    const QJsonObject out = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    run.seconds = out[QStringLiteral("seconds")].toDouble();
    const QJsonArray w = out[QStringLiteral("parameters")].toArray();
    for (int i = 0; i < 21; ++i)
        run.parameters[std::size_t(i)] = w.at(i).toDouble();
    run.ran = w.size() == 21;
    if (!run.ran)
        run.why = QStringLiteral("node gave no parameters");
    return run;
}

FsrsFit timedFit(const StudentAnswers& answers, FitSettings settings, double& best) {
    FsrsFit fit;
    std::vector<double> times;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        fit = FsrsOptimizer(settings).fit(answers);
        times.push_back(seconds(std::chrono::steady_clock::now() - start));
    }
    best = bench::median(times);
    return fit;
}

// The answers as a journal in a folder, and the real trasvelo-temario ajustar on it, as a
// user runs it: the answers read, the fit, its evaluation (ten more fits on the older
// answers) and the record, on the machine's threads. What it said; the median time of
// `rounds` runs into `time`.
QByteArray ajustarOnAJournal(const SyntheticStudent& student, int rounds, double& time) {
    QTemporaryDir folder;
    trasvelo::testing::writeSyntheticJournal(folder.path() + QLatin1Char('/'), student);
    std::vector<double> times;
    QByteArray said;
    for (int round = 0; round < rounds; ++round) {
        QProcess p;
        const auto start = std::chrono::steady_clock::now();
        p.start(QStringLiteral(TRASVELO_TEMARIO_EXE),
                {QStringLiteral("ajustar"), QStringLiteral("--carpeta"), folder.path()});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            qFatal("ajustar failed: %s", p.readAllStandardError().constData());
        times.push_back(seconds(std::chrono::steady_clock::now() - start));
        said = p.readAllStandardOutput();
    }
    time = bench::median(times);
    return said;
}

// The synthetic students fsrs-rs fitted (tests/study/fixed_students.h), each as a journal
// evaluated by ajustar, beside fsrs-rs's scores on the same split (fsrs_rs/vectors.json).
void fixedStudentsAsAjustarSaysThem() {
    QFile file(QString::fromUtf8(BindingDir) + QStringLiteral("/vectors.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read vectors.json");
    const QJsonArray fsrsRs =
        QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("students")].toArray();
    std::printf("The synthetic students of the fit's check, each as a journal that ajustar "
                "evaluates, and fsrs-rs's scores on the same split (its vectors.json):\n");
    for (const study::testing::FixedStudent& f : study::testing::fixedStudents()) {
        double time = 0;
        const QByteArray said = ajustarOnAJournal(makeSyntheticStudent(f.profile), 1, time);
        std::printf("%s:\n%s", f.name.c_str(), said.constData());
        for (const QJsonValue& v : fsrsRs) {
            const QJsonObject o = v.toObject();
            if (o[QStringLiteral("name")].toString().toStdString() == f.name)
                std::printf("  fsrs-rs (g = 0)                     %.4f       %.4f\n",
                            o[QStringLiteral("logLoss")].toDouble(),
                            o[QStringLiteral("rmseBins")].toDouble());
        }
    }
}

void largeJournal() {
    SyntheticStudentProfile profile;
    profile.seed = 33;
    profile.questions = 100000;
    profile.days = 700;
    profile.newPerSession = 400;
    profile.sessionsPerWeek = 5;
    profile.reviewsPerSession = 1000000;
    profile.maximumAnswers = 1000000;
    const SyntheticStudent student = makeSyntheticStudent(profile);
    std::size_t predicted = 0;
    for (const AnswerHistory& q : student.answers) {
        for (std::size_t i = 0; i < q.size(); ++i)
            predicted += isPredicted(q, i) ? 1 : 0;
    }
    std::printf("A journal of %zu answers to %zu questions (%zu answers learned from), guesses "
                "among three\n",
                student.answerCount, student.answers.size(), predicted);

    // As many threads as the build may take (TRASVELO_JOBS), 4 when it is not said.
    const int threads = qEnvironmentVariableIsSet("TRASVELO_JOBS")
                            ? std::max(1, qEnvironmentVariableIntValue("TRASVELO_JOBS"))
                            : 4;
    FitSettings alone;
    alone.guess = 0;
    double oneThread = 0, someThreads = 0, guessTime = 0;
    const FsrsFit fit = timedFit(student.answers, alone, oneThread);
    alone.threads = threads;
    const FsrsFit fitThreads = timedFit(student.answers, alone, someThreads);
    FitSettings guessing;
    guessing.threads = alone.threads;
    timedFit(student.answers, guessing, guessTime);
    const double loss = inSampleLogLoss(student.answers, fit.parameters, 0);
    std::printf("  here, FSRS alone (g = 0): %.2f s on 1 thread, %.2f s on %d threads (the same "
                "parameters: %s); log loss %.5f\n",
                oneThread, someThreads, alone.threads,
                fit.parameters == fitThreads.parameters ? "yes" : "NO", loss);
    std::printf("  here, with the guess (g = 1/3): %.2f s on %d threads\n", guessTime,
                alone.threads);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("answers.json"));
    writeAnswers(student, path);
    double ajustarTime = 0;
    const QByteArray said = ajustarOnAJournal(student, 3, ajustarTime);
    std::printf("  trasvelo-temario ajustar on a journal of these answers (read, fit, evaluated, "
                "recorded): median %.2f s of 3 runs; it says:\n%s",
                ajustarTime, said.constData());
    const BindingRun binding = runBinding(path);
    if (!binding.ran) {
        std::printf("  fsrs-rs (npm binding): not run, %s\n", qPrintable(binding.why));
        return;
    }
    const double bindingLoss = inSampleLogLoss(student.answers, binding.parameters, 0);
    std::printf("  fsrs-rs (npm binding 0.5.0): %.2f s; log loss %.5f\n", binding.seconds,
                bindingLoss);
    std::printf("  time here / fsrs-rs: %.2f on 1 thread, %.2f on %d; log loss here / fsrs-rs: "
                "%.4f\n",
                oneThread / binding.seconds, someThreads / binding.seconds, alone.threads,
                loss / bindingLoss);
}

// Trains on the first n answers learned from and scores the next m.
struct Cut {
    StudentAnswers training;
    std::vector<AnswerPlace> test;
};

Cut cutAt(const StudentAnswers& s, std::size_t n, std::size_t m) {
    const std::vector<AnswerPlace> predicted = inTimeOrder(s, true);
    Cut cut;
    std::vector<std::size_t> end(s.size(), 0);
    for (std::size_t k = 0; k < std::min(n, predicted.size()); ++k)
        end[predicted[k].question] = std::max(end[predicted[k].question], predicted[k].index + 1);
    for (std::size_t q = 0; q < s.size(); ++q) {
        if (end[q] > 0)
            cut.training.emplace_back(s[q].begin(), s[q].begin() + std::ptrdiff_t(end[q]));
    }
    for (std::size_t k = n; k < std::min(n + m, predicted.size()); ++k)
        cut.test.push_back(predicted[k]);
    return cut;
}

double testLogLoss(const StudentAnswers& s, const Cut& cut, const FsrsParameters& w, double guess) {
    const FsrsMemoryWalk walk(w);
    std::vector<double> recall;
    double loss = 0;
    for (const AnswerPlace& place : cut.test) {
        const AnswerHistory& answers = s[place.question];
        walk.recallBeforeEachAnswer(answers, recall);
        loss += answerLogLoss(rightChance(recall[place.index], guess), answers[place.index].right);
    }
    return loss / double(cut.test.size());
}

void thresholds() {
    constexpr std::size_t Test = 400;
    constexpr int Students = 80;
    for (double guess : {ThreeAnswerGuess, 0.0}) {
        std::printf("Few answers, g = %.3f: N answers learned from, mean log loss on the next %zu "
                    "of %d students (defaults, first four alone, all 21), and the students "
                    "for whom each beat the defaults\n",
                    guess, Test, Students);
        for (std::size_t n : {64, 128, 192, 256, 384, 512, 1024, 2048}) {
            double defaults = 0, first = 0, all = 0;
            int firstWins = 0, allWins = 0, counted = 0;
            for (int k = 1; k <= Students; ++k) {
                SyntheticStudentProfile p;
                p.seed = 1000 + std::uint64_t(k);
                p.guess = guess;
                p.questions = 600;
                p.days = 240;
                p.newPerSession = 12;
                p.sessionsPerWeek = 3;
                p.putOff = 0.3;
                p.parameterSpread = k % 2 ? 0.3 : 0.6;
                const SyntheticStudent s = makeSyntheticStudent(p);
                const Cut cut = cutAt(s.answers, n, Test);
                if (cut.test.size() < Test)
                    continue;
                FitSettings firstOnly;
                firstOnly.guess = guess;
                firstOnly.minimumForInitialStabilities = 0;
                firstOnly.minimumForAllParameters = SIZE_MAX;
                FitSettings everything = firstOnly;
                everything.minimumForAllParameters = 0;
                const double d = testLogLoss(s.answers, cut, Fsrs::DefaultParameters, guess);
                const double f = testLogLoss(
                    s.answers, cut, FsrsOptimizer(firstOnly).fit(cut.training).parameters, guess);
                const double a = testLogLoss(
                    s.answers, cut, FsrsOptimizer(everything).fit(cut.training).parameters, guess);
                defaults += d;
                first += f;
                all += a;
                firstWins += f < d ? 1 : 0;
                allWins += a < d ? 1 : 0;
                ++counted;
            }
            std::printf("  %5zu  %.4f  %.4f  %.4f   %2d/%d  %2d/%d\n", n, defaults / counted,
                        first / counted, all / counted, firstWins, counted, allWins, counted);
        }
    }
}

// When repaso fits again: students fitted on their first N answers learned from and again on
// N (1 + share), both scored on the 400 answers after the second cut; how much the fit
// again gains over keeping the first, in mean log loss, and for how many students.
void refitShares() {
    constexpr std::size_t Test = 400;
    constexpr int Students = 60;
    std::printf("Fitting again after the answers grew by a share: mean log loss on the next %zu "
                "answers of %d students (guess 1/3) of the fit on the first N and of the fit "
                "again on N (1 + share), and the students for whom fitting again helped\n",
                Test, Students);
    for (std::size_t n : {500, 2000}) {
        for (double share : {0.05, 0.1, 0.25, 0.5, 1.0}) {
            double kept = 0, again = 0;
            int helped = 0, counted = 0;
            for (int k = 1; k <= Students; ++k) {
                SyntheticStudentProfile p;
                p.seed = 5000 + std::uint64_t(k);
                p.questions = 1500;
                p.days = 360;
                p.newPerSession = 12;
                p.sessionsPerWeek = 4;
                p.putOff = 0.3;
                const SyntheticStudent s = makeSyntheticStudent(p);
                const std::size_t later = std::size_t(double(n) * (1 + share));
                const Cut first = cutAt(s.answers, n, 0);
                const Cut second = cutAt(s.answers, later, Test);
                if (second.test.size() < Test)
                    continue;
                const double a =
                    testLogLoss(s.answers, second, FsrsOptimizer().fit(first.training).parameters,
                                ThreeAnswerGuess);
                const double b =
                    testLogLoss(s.answers, second, FsrsOptimizer().fit(second.training).parameters,
                                ThreeAnswerGuess);
                kept += a;
                again += b;
                helped += b < a ? 1 : 0;
                ++counted;
            }
            std::printf("  N %5zu, share %4.2f: kept %.4f, fitted again %.4f (%+.2f %%), helped "
                        "%d/%d\n",
                        n, share, kept / counted, again / counted, 100 * (again - kept) / kept,
                        helped, counted);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    largeJournal();
    fixedStudentsAsAjustarSaysThem();
    refitShares();
    thresholds();
    return 0;
}
