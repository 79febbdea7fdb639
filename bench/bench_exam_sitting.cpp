// A mock exam's sitting on screen: the time from an answer's key to the next question on
// screen (the answer recorded, its box on the sheet, AvPág, the next question's words and
// answers laid out and painted), for syllabuses of 10 to 32767 questions, with an exam of
// 100 questions (all of them when the syllabus has fewer) and one of all 32767. Also the
// answer alone and the move alone. The texts are of a real topic's length. The sitting is
// kept in memory, and once recorded in a real study journal as the study window records it
// (each answer a transaction, written before the next move).
// Prints figures and ratios; asserts nothing about times.
#include "bench_support.h"
#include "fakes.h"

#include "study/exam_sitting.h"
#include "study/sitting_journal.h"
#include "study_window/answer_sheet.h"
#include "study_window/exam_sitting_view.h"
#include "topics/regpre.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace trasvelo;
using namespace trasvelo::study;
using trasvelo::bench::median;
using trasvelo::testing::FakeJournalClock;

namespace {

// A topic of `n` questions of some 250 characters, with answers of some 60.
QByteArray syllabus(int n) {
    QByteArray bytes;
    bytes.reserve(qsizetype(n) * RegPre::RecordLength);
    const QString filler = QStringLiteral(
        "De acuerdo con lo dispuesto en la norma que regula el procedimiento administrativo "
        "común de las Administraciones Públicas, y salvo que una ley con rango suficiente "
        "establezca otra cosa, ");
    for (int i = 1; i <= n; ++i) {
        RegPre r;
        r.set(filler + QStringLiteral("¿cuál es la respuesta a la pregunta %1?").arg(i),
              QStringLiteral("La respuesta que la norma da a la pregunta %1, sin más").arg(i),
              QStringLiteral("Una respuesta que no es la de la pregunta %1, por poco").arg(i),
              QStringLiteral("Otra respuesta que tampoco es la de la pregunta %1").arg(i));
        bytes += r.toBytes();
    }
    return bytes;
}

struct Figures {
    double answerNextMs = 0; // the answer's key and AvPág, to the next question painted
    double answerMs = 0;     // the answer's key alone, painted
    double nextMs = 0;       // AvPág alone, painted
};

// A sitting on screen, answered question after question.
class SittingRun {
  public:
    // In memory, or in the journal of `journalFolder` when it is given.
    SittingRun(int syllabusSize, int examSize, const QString& journalFolder)
        : clock_(1'730'000'000'000, 60) {
        if (journalFolder.isEmpty()) {
            recorder_ = std::make_unique<MemorySittingRecorder>();
        } else {
            auto journal = std::make_unique<JournalSittingRecorder>(journalFolder);
            if (!journal->open().isEmpty())
                qFatal("the journal cannot be opened: %s", qPrintable(journal->failure()));
            recorder_ = std::move(journal);
        }
        ExamPaper paper = drawPaper({TopicFile(syllabus(syllabusSize), QStringLiteral("Tema.pre"))},
                                    examSize, 42, Penalty{1, 2});
        paper.allowedMs = qint64(100) * 365 * 24 * 3600 * 1000; // never runs out here
        sitting_ = std::make_unique<ExamSitting>(std::move(paper), clock_, *recorder_);
        view_ = std::make_unique<ExamSittingView>(*sitting_);
        view_->resize(1024, 768);
        view_->show();
        QApplication::setActiveWindow(view_.get());
        if (!QTest::qWaitForWindowActive(view_.get()))
            qFatal("the sitting's window is not active");
        QApplication::processEvents();
    }

    void measure() {
        // Back to the first question before the last.
        if (sitting_->current() >= sitting_->count() - 2) {
            view_->sheet()->setFocus();
            press(Qt::Key_Home);
            press(Qt::Key_Return);
            QApplication::processEvents();
        }
        const Qt::Key keys[] = {Qt::Key_A, Qt::Key_B, Qt::Key_C};
        QElapsedTimer t;
        t.start();
        press(keys[sitting_->current() % 3]);
        press(Qt::Key_PageDown);
        QApplication::processEvents();
        answerNext.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        press(keys[(sitting_->current() + 1) % 3]);
        QApplication::processEvents();
        answer.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        press(Qt::Key_PageDown);
        QApplication::processEvents();
        next.push_back(t.nsecsElapsed() / 1e6);
        clock_.advance(5'000);
    }

    void clear() {
        answerNext.clear();
        answer.clear();
        next.clear();
    }
    Figures figures() const { return {median(answerNext), median(answer), median(next)}; }

    std::vector<double> answerNext, answer, next;

  private:
    void press(Qt::Key key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view_.get();
        QTest::keyClick(target, key);
    }

    FakeJournalClock clock_;
    std::unique_ptr<SittingRecorder> recorder_;
    std::unique_ptr<ExamSitting> sitting_;
    std::unique_ptr<ExamSittingView> view_;
};

Figures measureRun(int syllabusSize, int examSize, int samples,
                   const QString& journalFolder = QString()) {
    SittingRun run(syllabusSize, examSize, journalFolder);
    for (int i = 0; i < 20; ++i) // warm-up: fonts and layouts
        run.measure();
    run.clear();
    for (int i = 0; i < samples; ++i)
        run.measure();
    return run.figures();
}

double ratio(double x, double small) {
    return small > 0 ? x / small : 0.0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int samples = 300;
    measureRun(10, 10, 50); // warm-up of the whole program, not measured
    struct Case {
        int syllabus;
        int exam;
    };
    const Case cases[] = {{10, 10}, {100, 100}, {1000, 100}, {32767, 100}, {32767, 32767}};
    std::vector<Figures> f;
    std::printf("Mock exam: an answer to the next question on screen (median of %d)\n", samples);
    std::printf("%10s %10s %20s %12s %12s\n", "syllabus", "exam", "answer->next ms", "answer ms",
                "next ms");
    for (const Case& c : cases) {
        f.push_back(measureRun(c.syllabus, c.exam, samples));
        std::printf("%10d %10d %20.3f %12.3f %12.3f\n", c.syllabus, c.exam, f.back().answerNextMs,
                    f.back().answerMs, f.back().nextMs);
    }
    std::printf("Ratios to a syllabus of 10:%27s %12s %12s\n", "answer->next", "answer", "next");
    for (size_t i = 1; i < f.size(); ++i)
        std::printf("  syllabus %5d, exam %5d %26.2f %12.2f %12.2f\n", cases[i].syllabus,
                    cases[i].exam, ratio(f[i].answerNextMs, f[0].answerNextMs),
                    ratio(f[i].answerMs, f[0].answerMs), ratio(f[i].nextMs, f[0].nextMs));
    QTemporaryDir folder;
    const Figures journal = measureRun(32767, 100, samples, folder.path() + QLatin1Char('/'));
    std::printf("Recorded in a real journal (each answer an append to its -wal file):\n");
    std::printf("%10d %10d %20.3f %12.3f %12.3f\n", 32767, 100, journal.answerNextMs,
                journal.answerMs, journal.nextMs);
    std::printf("Target: within 1 ms median, flat from 10 to 32767 questions.\n");
    return 0;
}
