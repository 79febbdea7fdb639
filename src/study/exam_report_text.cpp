// The mock exams and their scores as the terminal shows them (estadisticas --simulacro).
#include "study/study_report.h"

namespace trasvelo::study {

namespace {

// Puts the exams and their attempts into one Spanish text for the terminal. examReportText writes
// the heading and then a paragraph for each exam in the order given, with small helpers wording
// the counts, times, contents and scores. An exam sat in the study window is worded with its
// clock, a written one with its file name.
QString plural(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

// "32 min 10 s", "40 min", "45 s".
QString minutesText(qint64 ms) {
    // Rounded to whole seconds before the split, so the parts agree: 59,600 ms becomes 60 seconds
    // and reads "1 min", not "60 s".
    const qint64 seconds = (ms + 500) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds % 60 == 0)
        return QStringLiteral("%1 min").arg(seconds / 60);
    return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

} // namespace

// "40 preguntas (24 de Historia.pre, 16 de Geografía.pre)": the topics in the order their
// first question stands in the exam.
QString examContents(const WrittenTopic& exam) {
    // The two lists run in step, counts[i] belonging to sources[i]; a new name is appended to
    // both, which keeps the order of first appearance.
    QStringList sources;
    QList<int> counts;
    for (const WrittenQuestion& q : exam.questions) {
        const qsizetype at = sources.indexOf(q.sourceFile);
        if (at < 0) {
            sources.append(q.sourceFile);
            counts.append(1);
        } else {
            ++counts[at];
        }
    }
    QStringList parts;
    // Both values go into a single arg call, which fills the places in one pass: a "%1" inside a
    // file name stays as it is.
    for (qsizetype i = 0; i < sources.size(); ++i)
        parts.append(QStringLiteral("%1 de %2").arg(QString::number(counts[i]), sources[i]));
    return QStringLiteral("%1 (%2)").arg(
        plural(int(exam.questions.size()), "pregunta", "preguntas"),
        parts.join(QStringLiteral(", ")));
}

// "6,00 sobre 10 (28 aciertos, 8 fallos y 4 en blanco)".
QString attemptText(const ExamAttempt& a) {
    return QStringLiteral("%1 sobre 10 (%2, %3 y %4 en blanco)")
        .arg(scoreText(a.hundredths), plural(a.right, "acierto", "aciertos"),
             plural(a.wrong, "fallo", "fallos"), QString::number(a.blank));
}

QString examReportText(const std::vector<ExamScores>& exams, const ReportHeading& heading,
                       std::optional<qint64> sinceDay) {
    QString out = QStringLiteral("Simulacros\nHistorial: %1\n").arg(heading.journalPath);
    if (sinceDay)
        out += QStringLiteral("Sesiones desde el %1\n").arg(dayText(*sinceDay));
    if (exams.empty())
        return out + QStringLiteral("\nTodavía no hay simulacros: «trasvelo-temario simulacro» "
                                    "escribe uno, o se hace en la ventana de estudio.\n");
    for (const ExamScores& e : exams) {
        if (e.sitting) { // sat in the study window: one sitting, its clock
            out += QStringLiteral("\nSimulacro del %1 en la ventana de estudio: %2; penalización "
                                  "%3 por fallo; semilla %4; %5\n")
                       .arg(momentText(e.exam.writtenMs, e.exam.utcOffsetMinutes),
                            examContents(e.exam), penaltyText(penaltyOf(e.exam)),
                            QString::number(e.exam.seed), minutesText(e.allowedMs));
            // The time used belongs to the exam's entry, not to the attempt, which fits because
            // examScores gives a sitting exactly one attempt.
            for (const ExamAttempt& a : e.attempts)
                out += QStringLiteral("  %1: %2 en %3\n")
                           .arg(momentText(a.startedMs, a.utcOffsetMinutes), attemptText(a),
                                minutesText(e.usedMs));
            continue;
        }
        out += QStringLiteral("\nSimulacro del %1 (%2): %3; penalización %4 por fallo; "
                              "semilla %5\n")
                   .arg(momentText(e.exam.writtenMs, e.exam.utcOffsetMinutes), e.exam.fileName,
                        examContents(e.exam), penaltyText(penaltyOf(e.exam)),
                        QString::number(e.exam.seed));
        // A written exam keeps its paragraph without attempts: examScores applies `sinceDay` to
        // its sessions, not to the exam itself.
        if (e.attempts.empty())
            out += QStringLiteral("  sin sesiones todavía\n");
        for (const ExamAttempt& a : e.attempts)
            out += QStringLiteral("  %1: %2\n")
                       .arg(momentText(a.startedMs, a.utcOffsetMinutes), attemptText(a));
    }
    return out;
}

} // namespace trasvelo::study
