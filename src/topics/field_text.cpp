#include "topics/field_text.h"

#include "topics/cp1252.h"
#include "topics/regpre.h"

#include <cstring>

namespace trasvelo {

QString describeChar(const QString& text, qsizetype at) {
    char32_t code = text.at(at).unicode();
    QString shown = text.mid(at, 1);
    if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
        shown = text.mid(at, 2);
    }
    if (code < 0x20 || (code >= 0x7F && code < 0xA0))
        shown = QStringLiteral("?");
    return QStringLiteral("«%1» (U+%2)")
        .arg(shown, QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper());
}

QString notInCodePage(const QString& text, qsizetype at) {
    return QStringLiteral("el carácter %1 no existe en Windows-1252, la página de códigos de los "
                          "temarios")
        .arg(describeChar(text, at));
}

namespace {

// The text with every line break as CR LF, as a field stores it: the text itself when its
// line breaks are so already (most are), so that nothing is copied.
QString storedLineBreaks(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return withStoredLineBreaks(text);
    }
    return text;
}

} // namespace

QString storeField(const QString& text, char* field) {
    const QString stored = storedLineBreaks(text);
    const QByteArray bytes = cp1252::encode(stored);
    // The code page writes "?" for a character it does not have.
    for (qsizetype at = bytes.indexOf('?'); at >= 0; at = bytes.indexOf('?', at + 1)) {
        if (stored.at(at) != QLatin1Char('?'))
            return notInCodePage(stored, at);
    }
    if (bytes.size() > RegPre::FieldLength)
        return QStringLiteral("ocupa %1 caracteres y caben %2 (un salto de línea cuenta 2)")
            .arg(QString::number(bytes.size()), QString::number(RegPre::FieldLength));
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    std::memset(field + bytes.size(), ' ', size_t(RegPre::FieldLength - bytes.size()));
    return {};
}

QString fieldProblem(const QString& text, QByteArray* field) {
    QByteArray bytes(RegPre::FieldLength, Qt::Uninitialized);
    const QString problem = storeField(text, bytes.data());
    if (problem.isEmpty() && field)
        *field = bytes;
    return problem;
}

void appendGrowing(QByteArray& to, QByteArrayView bytes) {
    const qsizetype needed = to.size() + bytes.size();
    if (needed > to.capacity())
        to.reserve(qMax(needed, 2 * to.capacity()));
    to.append(bytes);
}

QString quoted(QString text, int shown) {
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue; // CR LF: one space, for the LF
        const bool lineBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
                               c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        const bool control = c.unicode() < 0x20 && c != QLatin1Char('\t');
        line += lineBreak ? QChar(QLatin1Char(' ')) : control ? QChar(QLatin1Char('?')) : c;
    }
    if (line.size() > shown) {
        const int cut = line.at(shown - 1).isHighSurrogate() ? shown - 1 : shown;
        line = line.left(cut) + QStringLiteral("…");
    }
    return QStringLiteral("«%1»").arg(line);
}

} // namespace trasvelo
