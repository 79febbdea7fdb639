#include "study_window/sitting_texts.h"

#include <QStringList>

namespace trasvelo::study {

namespace {

QString plural(qint64 n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// The text of a field as a page shows it: HTML's special characters written out, and the
// line breaks kept.
QString html(const QString& text) {
    QString t = text.toHtmlEscaped();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    t.replace(QChar(u'\n'), QStringLiteral("<br>"));
    t.replace(QChar(u'\r'), QStringLiteral("<br>"));
    return t;
}

QString answerLine(const CorrectedQuestion& q, int position) {
    return QStringLiteral("%1) %2").arg(letterOf(position), html(q.answers[size_t(position - 1)]));
}

QString handInWords(HandIn how) {
    switch (how) {
    case HandIn::TimeUp:
        return QStringLiteral("Se acabó el tiempo: el examen se ha entregado como estaba.");
    case HandIn::AsItStood:
        return QStringLiteral("Examen entregado como estaba.");
    case HandIn::Student:
        break;
    }
    return QStringLiteral("Examen entregado.");
}

} // namespace

QString clockText(qint64 remainingMs) {
    const qint64 s = remainingMs > 0 ? (remainingMs + 999) / 1000 : 0;
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString durationWords(qint64 ms, bool roundUp) {
    const qint64 s = ms <= 0 ? 0 : roundUp ? (ms + 999) / 1000 : (ms + 500) / 1000;
    QStringList parts;
    if (s >= 3600)
        parts << plural(s / 3600, "hora", "horas");
    if (s / 60 % 60)
        parts << plural(s / 60 % 60, "minuto", "minutos");
    if (s % 60 || parts.isEmpty())
        parts << plural(s % 60, "segundo", "segundos");
    if (parts.size() == 1)
        return parts.first();
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" y ") + last;
}

QString warningText(int minutes) {
    return minutes == 1 ? QStringLiteral("Queda 1 minuto.")
                        : QStringLiteral("Quedan %1 minutos.").arg(minutes);
}

QString handInQuestion(int blank, int flagged) {
    return QStringLiteral("¿Entregar el examen? En blanco: %1. Marcadas: %2.")
        .arg(blank)
        .arg(flagged);
}

QString letterOf(int position) {
    return position >= 1 && position <= 3 ? QString(QChar(u'A' + (position - 1))) : QString();
}

QString answerKeys(int position) {
    return QStringLiteral("Teclas %1, %2 o F%3")
        .arg(letterOf(position))
        .arg(position)
        .arg(position + 1);
}

QString questionHeading(int question, int count, bool flagged) {
    QString t = QStringLiteral("Pregunta %1 de %2").arg(question + 1).arg(count);
    if (flagged)
        t += QStringLiteral(", marcada");
    return t;
}

QString sheetText(int question, int chosen) {
    QString t = QString::number(question + 1);
    if (chosen)
        t += QLatin1Char(' ') + letterOf(chosen);
    return t;
}

QString sheetSpoken(int question, int chosen, bool flagged) {
    QString t = QStringLiteral("Pregunta %1: %2")
                    .arg(question + 1)
                    .arg(chosen ? letterOf(chosen) : QStringLiteral("en blanco"));
    if (flagged)
        t += QStringLiteral(", marcada");
    return t;
}

QString takenUpText(int answered, int count, qint64 remainingMs) {
    return QStringLiteral("Hay un simulacro sin entregar: %1 de %2 preguntas respondidas; le "
                          "quedan %3.")
        .arg(answered)
        .arg(count)
        .arg(durationWords(remainingMs, true));
}

QString handedInText(const ExamCorrection& c) {
    return QStringLiteral("%1 Nota: %2 sobre 10.")
        .arg(handInWords(c.handIn), scoreText(c.hundredths));
}

QString correctionSummary(const ExamCorrection& c) {
    return QStringLiteral("Nota: %1 sobre 10 (aciertos menos %2 por fallo). Aciertos: %3. "
                          "Fallos: %4. En blanco: %5. Tiempo empleado: %6 de %7; %8 por "
                          "pregunta.")
        .arg(scoreText(c.hundredths), penaltyText(c.penalty))
        .arg(c.right)
        .arg(c.wrong)
        .arg(c.blank)
        .arg(durationWords(c.usedMs), durationWords(c.allowedMs), durationWords(c.perQuestionMs));
}

QString correctionHtml(const ExamCorrection& c, quint64 seed) {
    QString page = QStringLiteral("<p>Semilla del sorteo: %1 (escrita en Simulacro, saca este "
                                  "mismo examen).</p>\n")
                       .arg(seed);
    page += QStringLiteral("<h2>Por temas</h2>\n<table border=\"1\" cellpadding=\"4\">"
                           "<tr><th>Tema</th><th>Aciertos</th><th>Fallos</th>"
                           "<th>En blanco</th></tr>\n");
    for (const TopicTally& t : c.byTopic)
        page += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                    .arg(html(t.topic), QString::number(t.right), QString::number(t.wrong),
                         QString::number(t.blank));
    page += QStringLiteral("</table>\n<h2>Preguntas</h2>\n");
    for (size_t i = 0; i < c.all.size(); ++i) {
        const CorrectedQuestion& q = c.all[i];
        const QString verdict = q.isBlank()   ? QStringLiteral("en blanco")
                                : q.isRight() ? QStringLiteral("acierto")
                                              : QStringLiteral("fallo");
        const QString topic = q.topic >= 0 && size_t(q.topic) < c.byTopic.size()
                                  ? c.byTopic[size_t(q.topic)].topic
                                  : QString();
        page += QStringLiteral("<h3>%1. %2</h3>\n<p>%3</p>\n")
                    .arg(QString::number(i + 1), verdict, html(q.text));
        page += QStringLiteral("<p>Su respuesta: %1</p>\n")
                    .arg(q.isBlank() ? QStringLiteral("en blanco") : answerLine(q, q.chosen));
        if (!q.isRight())
            page += QStringLiteral("<p>Respuesta correcta: %1</p>\n").arg(answerLine(q, q.right));
        if (!q.explanation.isEmpty())
            page += QStringLiteral("<p>Explicación: %1</p>\n").arg(html(q.explanation));
        page +=
            QStringLiteral("<p>%1, pregunta %2.</p>\n").arg(html(topic), QString::number(q.record));
    }
    return page;
}

} // namespace trasvelo::study
