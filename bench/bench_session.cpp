// Time from an answer to the next question on screen: the sound call, the feedback dialog
// (shown and closed at once by the scripted user), the draw that opens the topic, reads one
// record and closes it, and the repaint. For topics of 10 and 32767 records, in program
// folders of 10 and 10000 files that hold the two answer sounds as the program folder does,
// and once more for a folder of 10000 files without them (each answer then plays a sound
// that is not there). Then the same answer with the study journal holding 1,000,000 answers
// (each answer one more row of it) against the same program without the journal, the two
// side by side answering in turns.
// Prints figures and ratios; asserts nothing about times.
#include "bench_support.h"
#include "harness.h"
#include "journal_generator.h"

#include "journal/journal_file.h"
#include "journal/study_journal.h"
#include "session/session_controller.h"
#include "window/text_box.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <unistd.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

using trasvelo::bench::median;

struct Figures {
    double answerMs = 0;       // answer to the next question on screen, median
    double drawMs = 0;         // the draw alone, median
    double answerCpuMs = 0;    // the processor time of the answer on the window's thread, median
    double answerAllCpuMs = 0; // and on all the program's threads (the journal's too), median
};

// The processor time of the calling thread, in milliseconds: unlike the time on the clock,
// it does not grow while other programs have the processor.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The processor time of all the program's threads: the journal writes on threads of its own.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void startSession(Harness& h) {
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::chooseEntry(QStringLiteral("Tema.pre")));
    h.main->MenSes->trigger();
    QApplication::processEvents(); // the study view painted before the first answer
}

// The topic on the disk, not only in the page cache, so that writing it back does not run
// during the measurement.
void flushToDisk(const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        ::fsync(f.handle());
}

// The study journal a run works with.
enum class Journal {
    Fresh, // made by the run's first session, as on a first start
    Large, // 1,000,000 answers already
    None,  // no journal at all
};

// A program on a topic of `records` records in a folder of `files` files, a session under
// way, answered one answer at a time.
class SessionRun {
  public:
    SessionRun(int records, int files, bool withSounds, Journal journal) : records_(records) {
        h_.start();
        if (journal == Journal::None)
            h_.program->journal().disable();
        if (journal == Journal::Large) {
            const QString from = trasvelo::bench::cachedStudy({});
            if (!QFile::copy(from + QLatin1Char('/') + JournalFileName,
                             h_.folder.file(JournalFileName)))
                qFatal("cannot copy the journal");
            flushToDisk(h_.folder.file(JournalFileName));
        }
        h_.folder.writeNumberedTopic(QStringLiteral("Tema.pre"), records);
        int made = 1;
        if (withSounds) {
            h_.folder.writeBytes(QStringLiteral("Trasvel1.wav"), QByteArray("RIFF"));
            h_.folder.writeBytes(QStringLiteral("Trasvel2.wav"), QByteArray("RIFF"));
            made += 2;
        }
        // The rest of the folder: other topics and other files.
        for (int i = made; i < files; ++i)
            h_.folder.writeBytes(i % 10 == 0 ? QStringLiteral("Relleno %1.pre").arg(i)
                                             : QStringLiteral("otro%1.txt").arg(i),
                                 QByteArray());
        flushToDisk(h_.folder.file(QStringLiteral("Tema.pre")));
        h_.random.fallback = 0.0;
        startSession(h_);
        // The journal's integrity check, once a run in the background, is over before the
        // measuring starts.
        h_.program->journal().waitForUpkeep();
    }
    ~SessionRun() {
        h_.main->CmdSalirClick();
        if (!h_.prompter.verify().isEmpty())
            std::printf("  (script: %s)\n", qPrintable(h_.prompter.verify()));
    }

    // One answer: its time to the next question on screen and its processor time; then,
    // unless the topic's end is near, the time of one more draw alone.
    void answer() {
        // Keep clear of the end of the topic: a fresh session before the last question.
        if (h_.main->Ses.NumPre >= records_ - 1) {
            h_.main->CmdSalirClick();
            startSession(h_);
        }
        h_.prompter.expectDialog(QStringLiteral("FrmMB"), user::pressKey(Qt::Key_Return));
        QElapsedTimer t;
        const double cpu = threadCpuMs();
        const double allCpu = processCpuMs();
        t.start();
        h_.program->TxbReClick(0);
        QApplication::processEvents();
        answers.push_back(t.nsecsElapsed() / 1e6);
        answerCpu.push_back(threadCpuMs() - cpu);
        answerAllCpu.push_back(processCpuMs() - allCpu);

        if (h_.main->Ses.NumPre >= records_ - 1)
            return;
        t.start();
        h_.program->session().SacarNuevaPreg();
        QApplication::processEvents();
        draws.push_back(t.nsecsElapsed() / 1e6);
    }

    // Forgets what was measured so far (a warm-up).
    void clearFigures() {
        answers.clear();
        draws.clear();
        answerCpu.clear();
        answerAllCpu.clear();
    }

    Figures figures() const {
        return {median(answers), median(draws), median(answerCpu), median(answerAllCpu)};
    }

    std::vector<double> answers;
    std::vector<double> draws;
    std::vector<double> answerCpu;
    std::vector<double> answerAllCpu;

  private:
    Harness h_;
    const int records_;
};

Figures measure(int records, int files, int samples, bool withSounds = true,
                Journal journal = Journal::Fresh) {
    SessionRun run(records, files, withSounds, journal);
    while (int(run.answers.size()) < samples)
        run.answer();
    return run.figures();
}

// The journal's write of one answer alone, on a copy of the journal of 1,000,000 answers:
// median milliseconds on the clock and of the processor (all threads).
std::pair<double, double> journalWriteAlone(int samples) {
    QTemporaryDir dir;
    const QString from = trasvelo::bench::cachedStudy({});
    QFile::copy(from + QLatin1Char('/') + JournalFileName, dir.filePath(JournalFileName));
    const QString folder = dir.path();
    StudyJournal journal(folder);
    journal.beginSession(StudyKind::Session, QStringLiteral("Tema 01.pre"));
    journal.waitForUpkeep();
    std::vector<double> wall, cpu;
    QElapsedTimer t;
    for (int i = 0; i < samples; ++i) {
        const double c = processCpuMs();
        t.start();
        journal.recordAnswer(1 + i % 125, QuestionIdentity(0x1234567890ab + (i % 125) * 7919),
                             ChosenAnswer::Right, 1, 4000);
        journal.settleAnswer();
        wall.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(processCpuMs() - c);
    }
    journal.endSession(SessionEnd::Finished);
    return {median(wall), median(cpu)};
}

double ratio(double x, double small) {
    return small > 0 ? x / small : 0.0;
}

// Topics of 10 and 32767 records in folders of 10 and 10000 files.
void topicAndFolderSizes(int samples) {
    const int recordCounts[] = {10, 32767};
    const int fileCounts[] = {10, 10000};
    Figures f[2][2];
    std::printf("Answer to the next question on screen (median of %d answers)\n", samples);
    std::printf("%10s %10s %18s %12s\n", "records", "files", "answer->next ms", "draw ms");
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            f[r][c] = measure(recordCounts[r], fileCounts[c], samples);
            std::printf("%10d %10d %18.3f %12.3f\n", recordCounts[r], fileCounts[c],
                        f[r][c].answerMs, f[r][c].drawMs);
        }
    }
    const Figures silent = measure(10, 10000, samples, false);
    std::printf("%10d %10d %18.3f %12.3f  (no sound files)\n", 10, 10000, silent.answerMs,
                silent.drawMs);
    std::printf("Ratios to 10 records in 10 files:%22s %12s\n", "answer->next", "draw");
    const char* names[] = {"", "10 records, 10000 files", "32767 records, 10 files",
                           "32767 records, 10000 files"};
    for (int i = 1; i < 4; ++i) {
        const Figures& x = f[i / 2][i % 2];
        std::printf("  %-36s %12.2f %12.2f\n", names[i], ratio(x.answerMs, f[0][0].answerMs),
                    ratio(x.drawMs, f[0][0].drawMs));
    }
    std::printf("  %-36s %12.2f %12.2f\n", "10 records, 10000 files, no sounds",
                ratio(silent.answerMs, f[0][0].answerMs), ratio(silent.drawMs, f[0][0].drawMs));
    std::printf("Target: a few milliseconds at most; large cases within 1.2 times the small.\n");
}

// The journal: the same program with 1,000,000 answers in its journal and without one,
// side by side, answering in turns (which goes first alternates), so that the machine
// getting slower or faster for a while weighs on both alike.
void journalSideBySide(int samples) {
    trasvelo::bench::cachedStudy({});
    const int pairs = 1000;
    std::vector<double> answerRatios, cpuRatios, allCpuRatios;
    Figures a, b;
    {
        SessionRun withJournal(10, 10, true, Journal::Large);
        SessionRun without(10, 10, true, Journal::None);
        for (int i = 0; i < samples / 4; ++i) { // warm-up of both, not measured
            withJournal.answer();
            without.answer();
        }
        withJournal.clearFigures();
        without.clearFigures();
        for (int i = 0; i < pairs; ++i) {
            if (i % 2 == 0) {
                withJournal.answer();
                without.answer();
            } else {
                without.answer();
                withJournal.answer();
            }
            answerRatios.push_back(ratio(withJournal.answers.back(), without.answers.back()));
            cpuRatios.push_back(ratio(withJournal.answerCpu.back(), without.answerCpu.back()));
            allCpuRatios.push_back(
                ratio(withJournal.answerAllCpu.back(), without.answerAllCpu.back()));
        }
        a = withJournal.figures();
        b = without.figures();
    }
    std::printf("\nStudy journal (10 records, 10 files; %d answers each, in turns)\n", pairs);
    std::printf("  %-38s %12s %16s %14s\n", "", "answer->next", "window's thread", "all threads");
    std::printf("  %-38s %9.3f ms %13.3f ms %11.3f ms\n", "journal of 1,000,000 answers",
                a.answerMs, a.answerCpuMs, a.answerAllCpuMs);
    std::printf("  %-38s %9.3f ms %13.3f ms %11.3f ms\n", "no journal", b.answerMs, b.answerCpuMs,
                b.answerAllCpuMs);
    std::printf("  %-38s %12.2f %16.2f %14.2f\n", "ratio of the medians",
                ratio(a.answerMs, b.answerMs), ratio(a.answerCpuMs, b.answerCpuMs),
                ratio(a.answerAllCpuMs, b.answerAllCpuMs));
    std::printf("  %-38s %12.2f %16.2f %14.2f\n", "median ratio of answers side by side",
                median(answerRatios), median(cpuRatios), median(allCpuRatios));
    const auto [writeMs, writeCpuMs] = journalWriteAlone(1000);
    std::printf("  %-38s %9.3f ms %30.3f ms\n", "the journal's write alone", writeMs, writeCpuMs);
    std::printf("Target: at most 2 ms, and at most 1.1 times the run without the journal.\n");
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int samples = 200;
    measure(10, 10, samples / 4); // warm-up: fonts, styles and caches, not measured
    // --journal: the journal's figures only.
    if (!app.arguments().contains(QStringLiteral("--journal")))
        topicAndFolderSizes(samples);
    journalSideBySide(samples);
    return 0;
}
