// trasvelo-temario estadisticas over a journal of 1,000,000 answers (40 topics of 125
// questions, three years of study, 200 questions edited along the way): the report on the
// terminal and as a page, each made in this process and by the real executable as a process
// of its own. The journal is written once by the generator (journal_generator.cpp) and
// copied for each kind of run. Prints figures; asserts nothing about times.
#include "bench_support.h"
#include "journal_generator.h"

#include "companion/commands.h"
#include "journal/journal_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <vector>

using namespace trasvelo;

namespace {

using trasvelo::bench::median;

constexpr int Rounds = 5;

// The processor time this process has taken, in milliseconds.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The command in this process; milliseconds, and the processor's into `cpu`.
double inProcess(const QString& folder, const QStringList& options, double* cpu = nullptr) {
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const QStringList arguments =
        QStringList{QStringLiteral("trasvelo-temario"), QStringLiteral("estadisticas"),
                    QStringLiteral("--carpeta"), folder} +
        options;
    const std::function<QString()> programFolder = [&folder] { return folder; };
    const QDateTime now = QDateTime::currentDateTime();
    QElapsedTimer t;
    const double cpuBefore = cpuMs();
    t.start();
    const int code = temario::estadisticasAt({arguments, out, err, programFolder},
                                             now.toMSecsSinceEpoch(), now.offsetFromUtc() / 60);
    const double ms = t.nsecsElapsed() / 1e6;
    if (cpu)
        *cpu = cpuMs() - cpuBefore;
    if (code != 0)
        qFatal("the report failed: %s", err.data().constData());
    return ms;
}

// The real executable; milliseconds from its start to its end.
double asProcess(const QString& folder, const QStringList& options) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(TRASVELO_TEMARIO_EXE),
            QStringList{QStringLiteral("estadisticas"), QStringLiteral("--carpeta"), folder} +
                options);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qFatal("the report failed: %s", p.readAllStandardError().constData());
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const bench::StudyShape shape;
    QElapsedTimer made;
    made.start();
    const QString folder = bench::cachedStudy(shape);
    std::printf("A journal of %d answers made in %.1f s: %.1f MB\n", shape.answers,
                made.nsecsElapsed() / 1e9,
                QFileInfo(folder + QLatin1Char('/') + JournalFileName).size() / 1e6);
    const QString page = folder + QStringLiteral("/informe.html");
    inProcess(folder, {}); // warm-up: the journal in the page cache, as after a session
    std::vector<double> text, html, textProcess, htmlProcess, textCpu, htmlCpu;
    for (int r = 0; r < Rounds; ++r) {
        QFile::remove(page);
        double cpu = 0;
        text.push_back(inProcess(folder, {}, &cpu));
        textCpu.push_back(cpu);
        html.push_back(inProcess(folder, {QStringLiteral("--html"), page}, &cpu));
        htmlCpu.push_back(cpu);
        textProcess.push_back(asProcess(folder, {}));
        htmlProcess.push_back(asProcess(folder, {QStringLiteral("--html"), page}));
    }
    std::printf("The report over %d answers (median of %d runs)\n", shape.answers, Rounds);
    std::printf("  %-40s %10.0f ms  (processor %.0f ms)\n", "terminal, in process", median(text),
                median(textCpu));
    std::printf("  %-40s %10.0f ms  (processor %.0f ms)\n", "page (--html), in process",
                median(html), median(htmlCpu));
    std::printf("  %-40s %10.0f ms\n", "terminal, trasvelo-temario", median(textProcess));
    std::printf("  %-40s %10.0f ms\n", "page (--html), trasvelo-temario", median(htmlProcess));
    std::printf("Target: at most 1 s.\n");
    return 0;
}
