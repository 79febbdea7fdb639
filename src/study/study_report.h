#pragma once

#include "study/study_figures.h"

#include <QByteArray>
#include <QString>

namespace trasvelo::study {

// The study report in its two forms, from the same figures: the terminal's text and a
// self-contained HTML page (no script, no network, nothing beside it) whose charts are
// inline SVG, each with a table of the same numbers under it.

// What the report says of itself.
struct ReportHeading {
    QString journalPath;
    qint64 nowUtcMs = 0;
    int nowOffsetMinutes = 0;
};

QString reportText(const StudyFigures& figures, const ReportHeading& heading);
// The mock exams and the score of each session on them (estadisticas --simulacro).
QString examReportText(const std::vector<ExamScores>& exams, const ReportHeading& heading,
                       std::optional<qint64> sinceDay);
QByteArray reportHtml(const StudyFigures& figures, const ReportHeading& heading);

// What a page of this report says it is, so that a later report may replace it.
inline const QByteArray ReportGenerator = "trasvelo-temario estadisticas";

// --- Words and numbers, the same in both forms -----------------------------------------

// A day (days since 1970-01-01) the Spanish way: "17 dic 2026".
QString dayText(qint64 day);
// A moment, in the time zone it was recorded in: "17 dic 2026, 10:30".
QString momentText(qint64 utcMs, int offsetMinutes);
// "70 % (14 de 20)"; "sin respuestas" for none. The percentage is rounded half up.
QString shareText(const Share& share);
// Milliseconds as seconds with one decimal: "4,2 s"; "—" for none (-1).
QString secondsText(qint64 ms);
// "1 día", "3 días".
QString daysText(int days);
// From when answers may be missing, and why: "Pueden faltar respuestas del 17 dic 2026,
// 10:30 al 17 dic 2026, 11:30 (reason)." or, for a journal set aside, "Faltan las respuestas
// anteriores al 17 dic 2026, 10:30 (reason)."
QString gapText(const JournalGap& gap);
// A mock exam's size and the topics its questions come from: "40 preguntas (24 de
// Historia.pre, 16 de Geografía.pre)".
QString examContents(const WrittenTopic& exam);
// A session's score on a mock exam: "6,00 sobre 10 (28 aciertos, 8 fallos y 4 en blanco)".
QString attemptText(const ExamAttempt& attempt);
// A decimal number with a comma and `decimals` places: "5,4".
QString decimalText(double value, int decimals);
// A class of stability (StabilityEdges): "menos de 1 día", "de 1 a 7 días", "un año o más".
QString stabilityClassText(int c);
// A tenth of recall: "de 90 a 100 %".
QString recallTenthText(int tenth);
// The share of true retention over the last `weeks` chart weeks.
Share recentRetention(const StudyFigures& f, int weeks);

// A question's text as one line: line breaks as spaces, fill removed, cut at 60
// characters with "…", between « and ».
QString questionLine(const QString& text);

} // namespace trasvelo::study
