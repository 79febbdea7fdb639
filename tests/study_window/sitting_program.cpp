// A mock exam sat in a window of its own, to try the sitting by hand and to drive it on a real
// X server in the tests. Not part of the package: the study window will open the sitting from
// its place "Simulacro".
//
//   sitting_program [--carpeta DIR] [--preguntas N] [--minutos M] [--penalizacion P]
//                   [--semilla S] [--explicaciones ARCHIVO] [--acelerar F] TEMARIO…
//
// TEMARIO is looked up as trasvelo-temario simulacro looks it up (a topic of the folder, with
// or without .pre, or a path); the draw is that command's with the same seed. --minutos is the
// time allowed (one minute a question if not given). --explicaciones names a UTF-8 file of
// lines "TEMARIO<tab>PREGUNTA<tab>explicación" (the topic's file name, the record from 1),
// until the explanations have their own file. --acelerar makes the exam's clock run F times
// faster than the time of day (a test's short exam). The sitting is kept in memory; when the
// exam is handed in its score is written on the standard output.
#include "companion/named_topics.h"
#include "study/exam_score.h"
#include "study/exam_sitting.h"
#include "study/mock_exam.h"
#include "study_window/exam_sitting_view.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QMainWindow>
#include <QShortcut>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace trasvelo;
using namespace trasvelo::study;

namespace {

// The system's clocks, the steady one running `factor` times faster from the start.
class FasterClock : public JournalClock {
  public:
    explicit FasterClock(double factor) : factor_(factor), start_(real_.steadyMs()) {}
    qint64 utcMs() override { return real_.utcMs(); }
    int utcOffsetMinutes(qint64 utcMs) override { return real_.utcOffsetMinutes(utcMs); }
    qint64 steadyMs() override {
        return start_ + qint64(double(real_.steadyMs() - start_) * factor_);
    }

  private:
    SystemJournalClock real_;
    double factor_;
    qint64 start_;
};

int refuse(const QString& why) {
    std::fprintf(stderr, "sitting_program: %s\n", qPrintable(why));
    return 2;
}

// The explanations of a file of lines "TEMARIO<tab>PREGUNTA<tab>texto" put on the paper's
// questions. False when the file cannot be read.
bool addExplanations(const QString& path, ExamPaper& paper) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(QLatin1Char('\t'));
        if (parts.size() < 3)
            continue;
        for (ExamQuestion& q : paper.questions)
            if (paper.topics[size_t(q.topic)] == parts[0] && q.record == parts[1].toInt())
                q.explanation = parts.mid(2).join(QLatin1Char('\t'));
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("trasvelo-simulacro"));
    QCommandLineParser parser;
    const QCommandLineOption folder(QStringLiteral("carpeta"), QString(), QStringLiteral("DIR"),
                                    QDir::currentPath());
    const QCommandLineOption count(QStringLiteral("preguntas"), QString(), QStringLiteral("N"),
                                   QStringLiteral("10"));
    const QCommandLineOption minutes(QStringLiteral("minutos"), QString(), QStringLiteral("M"));
    const QCommandLineOption penalty(QStringLiteral("penalizacion"), QString(), QStringLiteral("P"),
                                     QStringLiteral("1/2"));
    const QCommandLineOption seed(QStringLiteral("semilla"), QString(), QStringLiteral("S"),
                                  QStringLiteral("1"));
    const QCommandLineOption explanations(QStringLiteral("explicaciones"), QString(),
                                          QStringLiteral("ARCHIVO"));
    const QCommandLineOption faster(QStringLiteral("acelerar"), QString(), QStringLiteral("F"),
                                    QStringLiteral("1"));
    parser.addOptions({folder, count, minutes, penalty, seed, explanations, faster});
    parser.process(app);

    bool ok = false;
    const int n = parser.value(count).toInt(&ok);
    if (!ok || n < 1)
        return refuse(QStringLiteral("--preguntas pide un número de 1 en adelante"));
    Penalty p;
    if (!parsePenalty(parser.value(penalty), &p))
        return refuse(QStringLiteral("--penalizacion no válida"));
    const quint64 s = parser.value(seed).toULongLong(&ok);
    if (!ok || s > MaxSeed)
        return refuse(QStringLiteral("--semilla no válida"));
    qint64 allowedMs = 0;
    if (parser.isSet(minutes)) {
        const double m = parser.value(minutes).toDouble(&ok);
        if (!ok || m <= 0)
            return refuse(QStringLiteral("--minutos pide un número mayor que 0"));
        allowedMs = qint64(m * 60'000);
    }
    const double factor = parser.value(faster).toDouble(&ok);
    if (!ok || factor < 1)
        return refuse(QStringLiteral("--acelerar pide un número de 1 en adelante"));
    if (parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("falta algún TEMARIO"));

    QFile err;
    err.open(stderr, QIODevice::WriteOnly);
    QList<TopicFile> syllabus;
    QString dir = QDir(parser.value(folder)).absolutePath() + QLatin1Char('/');
    if (!temario::readNamedTopics(parser.positionalArguments(), dir, err, syllabus))
        return 1;
    ExamPaper paper = drawPaper(syllabus, n, s, p, allowedMs);
    if (parser.isSet(explanations) && !addExplanations(parser.value(explanations), paper))
        return refuse(QStringLiteral("no se puede leer %1").arg(parser.value(explanations)));

    FasterClock clock(factor);
    MemorySittingRecorder recorder;
    ExamSitting sitting(std::move(paper), clock, recorder);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Simulacro - Trasvelo"));
    auto* view = new ExamSittingView(sitting, &window);
    window.setCentralWidget(view);
    QObject::connect(view, &ExamSittingView::corrected, [&sitting] {
        const ExamCorrection& c = *sitting.correction();
        std::printf("Nota: %s (aciertos %d, fallos %d, en blanco %d)\n",
                    qPrintable(scoreText(c.hundredths)), c.right, c.wrong, c.blank);
        std::fflush(stdout);
    });
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &window);
    QObject::connect(quit, &QShortcut::activated, &window, &QWidget::close);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
