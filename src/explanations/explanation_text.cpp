#include "explanations/explanation_text.h"

#include "topics/regpre.h"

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
    // Every kind of line break as a topic stores it (CR LF), then each CR LF a LF.
    const QString lines = withStoredLineBreaks(text.toString());
    QString out;
    out.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QChar c = lines.at(i);
        if (c.isHighSurrogate() && i + 1 < lines.size() && lines.at(i + 1).isLowSurrogate()) {
            out += c;
            out += lines.at(++i);
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || keptAlone(c)) {
            out += c; // a CR, which is always before its LF now, goes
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
