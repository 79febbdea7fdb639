// The study report as the terminal shows it, and the words and numbers both forms share.
#include "study/calendar.h"
#include "study/fit_report.h"
#include "study/study_report.h"
#include "topics/field_text.h"
#include "topics/regpre.h"
#include "topics/topic_file.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace trasvelo::study {

namespace {

// Indexed by month number minus one, so the order must stay January to December. Entries are read
// as UTF-8 in dayText.
const char* const MonthNames[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                  "jul", "ago", "sep", "oct", "nov", "dic"};

// Just n == 1 takes the singular; zero takes the plural, as in "0 días". Both words are decoded as
// UTF-8 because some carry accents.
QString plural(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

// Gives text such as "5 mar 2024". The day must map to a valid QDate: an invalid one reports month
// 0, which would index before the start of MonthNames.
QString dayText(qint64 day) {
    const QDate d = dateOf(day);
    return QStringLiteral("%1 %2 %3")
        .arg(d.day())
        .arg(QString::fromUtf8(MonthNames[d.month() - 1]))
        .arg(d.year());
}

// Shows the moment on the clock given by the offset, not in the time zone of the machine running
// the report. QTimeZone takes seconds, hence the factor 60. The date is taken after the shift, so
// 23:30 UTC with an offset of 60 reads 00:30 of the next day.
QString momentText(qint64 utcMs, int offsetMinutes) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs, QTimeZone(offsetMinutes * 60));
    return QStringLiteral("%1, %2").arg(dayText(dayOf(local.date())),
                                        local.toString(QStringLiteral("HH:mm")));
}

QString shareText(const Share& share) {
    // Returns before the division below, which would otherwise divide by zero.
    if (share.answers == 0)
        return QStringLiteral("sin respuestas");
    // Rounds to the nearest whole percent in integers, halves upwards: 1 of 8 is (200 + 8) / 16 =
    // 13, and 2 of 3 is (400 + 3) / 6 = 67. The cast to qint64 keeps the multiplication by 200
    // from overflowing an int.
    const int percent = int((qint64(share.right) * 200 + share.answers) / (2 * share.answers));
    return QStringLiteral("%1 % (%2 de %3)").arg(percent).arg(share.right).arg(share.answers);
}

QString secondsText(qint64 ms) {
    // A negative time means there is none to show, so a dash stands in its place; zero is a real
    // value and gives "0,0 s".
    if (ms < 0)
        return QStringLiteral("—");
    // Rounds to the nearest tenth before splitting, so a carry reaches the seconds: 1960 ms gives
    // 20 tenths and reads "2,0 s".
    const qint64 tenths = (ms + 50) / 100;
    return QStringLiteral("%1,%2 s").arg(tenths / 10).arg(tenths % 10);
}

QString daysText(int days) {
    return plural(days, "día", "días");
}

QString gapText(const JournalGap& gap) {
    const QString to = momentText(gap.toMs, gap.utcOffsetMinutes);
    // A start of 0 marks a gap with no known beginning, so just its end is named. The
    // multi-argument arg() fills the places in one pass, so a percent sign followed by a digit
    // inside the reason is left as it is.
    if (gap.fromMs == 0)
        return QStringLiteral("Faltan las respuestas anteriores al %1 (%2).").arg(to, gap.reason);
    return QStringLiteral("Pueden faltar respuestas del %1 al %2 (%3).")
        .arg(momentText(gap.fromMs, gap.utcOffsetMinutes), to, gap.reason);
}

// QString::number ignores the locale and writes a point with no thousands separators, so swapping
// that one character is enough to get the decimal comma.
QString decimalText(double value, int decimals) {
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Class c lies between edges c - 1 and c. The first and last classes lack one of those edges and
// must be handled before the general case, which would read outside the array for them. The
// wording for the last class is fixed, so it has to be changed by hand if the last edge stops
// being a year.
QString stabilityClassText(int c) {
    if (c == 0)
        return QStringLiteral("menos de %1").arg(daysText(StabilityEdges[0]));
    if (c == StabilityClasses - 1)
        return QStringLiteral("un año o más");
    return QStringLiteral("de %1 a %2 días").arg(StabilityEdges[c - 1]).arg(StabilityEdges[c]);
}

QString recallTenthText(int tenth) {
    return QStringLiteral("de %1 a %2 %").arg(tenth * 10).arg(tenth * 10 + 10);
}

// Adds up the counts of the last entries instead of averaging percentages, so a week with many
// answers weighs more than one with few.
Share recentRetention(const StudyFigures& f, int weeks) {
    Share s;
    // The min keeps the unsigned subtraction from wrapping when there are fewer entries than weeks
    // asked for: with 3 entries and 4 weeks the loop starts at 0, with 10 entries at 6.
    for (size_t w = f.trueRetention.size() - std::min(f.trueRetention.size(), size_t(weeks));
         w < f.trueRetention.size(); ++w) {
        s.right += f.trueRetention[w].right;
        s.answers += f.trueRetention[w].answers;
    }
    return s;
}

// simplified() turns line breaks and runs of spaces into single spaces, so a question written over
// several lines stays on one row of the list.
QString questionLine(const QString& text) {
    return quoted(trimTrailingSpaces(text).simplified(), 60);
}

// Builds the text from top to bottom, leaving out sections that have no data. The figures arrive
// already computed; apart from a few sums and roundings, the work here is wording.
QString reportText(const StudyFigures& f, const ReportHeading& heading) {
    QString out = QStringLiteral("Estadísticas de estudio del %1\n").arg(dayText(f.today));
    out += QStringLiteral("Historial: %1\n").arg(heading.journalPath);
    if (f.sinceDay)
        out += QStringLiteral("Respuestas desde el %1\n").arg(dayText(*f.sinceDay));
    for (const JournalGap& g : f.gaps)
        out += gapText(g) + QLatin1Char('\n');

    for (const TopicFigures& t : f.topics) {
        out += QStringLiteral("\n%1\n").arg(t.name);
        out += QStringLiteral("  preguntas: %1, respondidas alguna vez: %2\n")
                   .arg(t.questions)
                   .arg(t.answeredEver);
        // Skips the rest of the topic, including the last study day, which is dereferenced without
        // a check: lastDay must be set whenever a topic has answers.
        if (t.overall.answers == 0) {
            out += QStringLiteral("  sin respuestas\n");
            continue;
        }
        out += QStringLiteral("  aciertos: %1\n").arg(shareText(t.overall));
        out += QStringLiteral("  aciertos en los últimos 7 días: %1\n").arg(shareText(t.last7Days));
        out +=
            QStringLiteral("  aciertos en los últimos 30 días: %1\n").arg(shareText(t.last30Days));
        out += QStringLiteral("  mediana del tiempo de respuesta: %1\n")
                   .arg(secondsText(t.medianAnswerMs));
        out += QStringLiteral("  último día de estudio: %1\n").arg(dayText(*t.lastDay));
    }

    out += QLatin1Char('\n');
    // With no answers the report ends here, so the schedule, forecast, failed questions and
    // parameters are left out too. The topics above have already been listed.
    if (f.answers == 0) {
        out += QStringLiteral("Todavía no hay respuestas en el historial.\n");
        return out;
    }
    out += QStringLiteral("Días de estudio: %1\n").arg(f.daysStudied);
    // A streak of 0 reads "ninguna", 1 reads "1 día" and 3 reads "3 días seguidos".
    out += QStringLiteral("Racha: %1 (la más larga: %2)\n")
               .arg(f.streak == 0 ? QStringLiteral("ninguna")
                                  : daysText(f.streak) +
                                        (f.streak > 1 ? QStringLiteral(" seguidos") : QString()),
                    daysText(f.longestStreak));
    out += QStringLiteral("Respuestas: %1, acertadas: %2\n")
               .arg(f.answers)
               .arg(shareText({f.right, f.answers}));
    if (f.answersElsewhere > 0)
        out += QStringLiteral("Respuestas a preguntas que ya no están en ningún temario: %1\n")
                   .arg(f.answersElsewhere);

    if (f.scheduled > 0) {
        out += QStringLiteral("\nSegún el programador de repasos:\n");
        out += QStringLiteral("  conocimiento estimado: %1 de las %2 preguntas respondidas (la "
                              "suma de la probabilidad de recordar cada una hoy)\n")
                   .arg(decimalText(f.knowledge, 1))
                   .arg(f.scheduled);
        out += QStringLiteral("  retención real en las últimas 4 semanas (primeras respuestas "
                              "del día a preguntas que tocaban, sin repeticiones): %1\n")
                   .arg(shareText(recentRetention(f, 4)));
        // The counts overlap: day 0, with its overdue questions, is also part of the week and the
        // month. With 5 due today and 1 on each later day, the week is 5 + 6 = 11. The month adds
        // up all DueDays entries, so DueDays must agree with the 30 days named in the text.
        int week = 0;
        int month = 0;
        for (int d = 0; d < DueDays; ++d) {
            week += d < 7 ? f.duePerDay[size_t(d)] : 0;
            month += f.duePerDay[size_t(d)];
        }
        out += QStringLiteral("  preguntas que tocan: %1 hoy (con las atrasadas), %2 en los "
                              "próximos 7 días, %3 en los próximos 30\n")
                   .arg(f.duePerDay[0])
                   .arg(week)
                   .arg(month);
        QStringList classes;
        for (int c = 0; c < StabilityClasses; ++c)
            if (f.stabilityClasses[size_t(c)] > 0)
                classes << QStringLiteral("%1: %2")
                               .arg(stabilityClassText(c))
                               .arg(f.stabilityClasses[size_t(c)]);
        out += QStringLiteral("  estabilidad: %1\n").arg(classes.join(QStringLiteral("; ")));
        QStringList tenths;
        // Runs from the highest probability down. The index must be signed, or t >= 0 would hold
        // forever.
        for (int t = 9; t >= 0; --t)
            if (f.recallTenths[size_t(t)] > 0)
                tenths << QStringLiteral("%1: %2")
                              .arg(recallTenthText(t))
                              .arg(f.recallTenths[size_t(t)]);
        out += QStringLiteral("  probabilidad de recordarlas hoy: %1\n")
                   .arg(tenths.join(QStringLiteral("; ")));
    }
    if (!f.forecast.empty()) {
        // The last forecast point is taken as today's. Its expected score is multiplied by 100 and
        // rounded because scoreText takes hundredths (6.237 becomes 624), while the bounds are
        // already stored that way. A negative pass mark means none is known, and the closing
        // clause is dropped.
        const ForecastPoint& now = f.forecast.back();
        out += QStringLiteral("\nNota esperada hoy en un simulacro de %1 del examen %2: %3 "
                              "(entre %4 y %5 nueve veces de cada diez)%6\n")
                   .arg(questionCount(f.forecastQuestions), f.forecastExam,
                        scoreText(int(std::lround(now.expected * 100))),
                        scoreText(now.lowHundredths), scoreText(now.highHundredths),
                        f.passHundredths >= 0
                            ? QStringLiteral("; se aprueba con %1").arg(scoreText(f.passHundredths))
                            : QString());
    }

    if (!f.mostFailed.isEmpty()) {
        out += QStringLiteral("\nLas preguntas más falladas:\n");
        int n = 0;
        for (const FailedQuestion& q : f.mostFailed) {
            // All values go into one arg() call because the question text is free: with chained
            // calls, a "%3" inside it would be taken for a place to fill. That overload accepts
            // strings, hence the explicit conversions of the numbers.
            out += QStringLiteral("%1. %2 (%3, pregunta %4): %5 de %6\n")
                       .arg(QString::number(++n).rightJustified(4), questionLine(q.text), q.topic,
                            QString::number(q.record), plural(q.failed, "fallo", "fallos"),
                            plural(q.answered, "respuesta", "respuestas"));
            // The explanation whole, under its question, each of its lines indented.
            if (!q.explanation.isEmpty())
                out += QStringLiteral("      Explicación: ") +
                       QString(q.explanation)
                           .replace(QLatin1Char('\n'), QStringLiteral("\n                   ")) +
                       QLatin1Char('\n');
        }
    }

    // The parameters line is written with or without a fit; the evaluation needs one and follows
    // just when it exists.
    out += QLatin1Char('\n') + parametersInUseText(f.parameters.fit) + QLatin1Char('\n');
    if (f.parameters.fit)
        out += fitEvaluationText(*f.parameters.fit, QStringLiteral("  "));
    return out;
}

} // namespace trasvelo::study
