// Fuzz target: any bytes as a Moodle XML question bank to import (bank_fuzz_check.h says what
// must hold), and as HTML and Markdown texts made plain: line breaks only as CR LF, no blank
// line at either end, no space at the end of a line. Text without markup keeps every word,
// behind an image or a line break too.
#include "bank_fuzz_check.h"
#include "companion/html_text.h"

#include <cstdint>

using namespace trasvelo::temario;

namespace {

void checkPlain(const PlainText& plain) {
    const QString& t = plain.text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const bool pair =
            t.at(i) == QLatin1Char('\r') && i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\n');
        if (pair) {
            if ((i > 0 && t.at(i - 1) == QLatin1Char(' ')) || i == 0 || i + 2 == t.size())
                std::abort();
            ++i;
        } else if (t.at(i) == QLatin1Char('\r') || t.at(i) == QLatin1Char('\n')) {
            std::abort();
        }
    }
    if (t.endsWith(QLatin1Char(' ')))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz::checkBank(bytes, BankFormat::MoodleXml);
    const QString text = QString::fromUtf8(bytes);
    checkPlain(htmlToPlainText(text));
    checkPlain(markdownToPlainText(text));

    // The bytes as printable ASCII without markup: its words, one space between them.
    QString words;
    for (const char c : bytes) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        words += space || (c > ' ' && c < 0x7F && c != '<' && c != '&') ? QChar(QLatin1Char(c))
                                                                        : QChar(u'x');
    }
    QString simple = words;
    for (QChar& c : simple) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\f'))
            c = QLatin1Char(' ');
    }
    simple = simple.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    if (htmlToPlainText(words).text != simple)
        std::abort();
    const PlainText behind = htmlToPlainText(QStringLiteral("<img src=\"a.png\">") + words +
                                             QStringLiteral("<br>") + words);
    const QString twice = simple.isEmpty() ? QString() : simple + QStringLiteral("\r\n") + simple;
    if (behind.text != twice || behind.unshowable.isEmpty())
        std::abort();
    return 0;
}
