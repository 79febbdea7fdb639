#include "explanations/explanation_text.h"

namespace trasvelo::explanations {
namespace {

// A character kept where it stands alone: not a control character, half of a surrogate pair
// or one of the two that XML cannot hold (U+FFFE, U+FFFF).
bool keptAlone(QChar c) {
    const char16_t u = c.unicode();
    return u >= 0x20 && u != 0x7F && !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF;
}

} // namespace

QString plainExplanation(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char('\n');
        } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            out += QLatin1Char('\n');
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || keptAlone(c)) {
            out += c;
        }
    }
    return out.trimmed();
}

QString explanationProblem(const QString& plain) {
    if (plain.size() <= MostExplanationChars)
        return {};
    return QStringLiteral("ocupa %1 caracteres y caben %2")
        .arg(QString::number(plain.size()), QString::number(MostExplanationChars));
}

} // namespace trasvelo::explanations
