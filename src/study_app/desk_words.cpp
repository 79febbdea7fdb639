/*
 * Builds short Spanish texts for the study window.
 */
#include "study_app/desk_words.h"

namespace trasvelo::estudio {

QString questionsText(int n) {
    return n == 1 ? QStringLiteral("1 pregunta") : QStringLiteral("%1 preguntas").arg(n);
}

QString sentence(const QString& text) {
    if (text.isEmpty())
        return text;
    QString s = text.at(0).toUpper() + text.mid(1);
    // A line that already ends in a full stop gets no second one.
    if (!s.endsWith(QLatin1Char('.')))
        s += QLatin1Char('.');
    return s;
}

} // namespace trasvelo::estudio
