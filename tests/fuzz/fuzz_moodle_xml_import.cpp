// Fuzz target: any bytes as a Moodle XML question bank to import (bank_fuzz_check.h says what
// must hold), and as HTML and Markdown texts made plain: line breaks only as CR LF, no blank
// line at either end, no space at the end of a line. Text without markup keeps every word,
// a "<" that opens no element included, behind an image or a line break too.
#include "bank_fuzz_check.h"
#include "banks/html_text.h"

#include <cstdint>

using namespace trasvelo::banks;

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
    const PlainText plain = htmlToPlainText(text);
    checkPlain(plain);
    // A text made plain without the parser reads as the parser reads it.
    const PlainText parsed = parsedHtmlToPlainText(text);
    if (plain.text != parsed.text || plain.unshowable != parsed.unshowable ||
        plain.notice != parsed.notice)
        std::abort();
    checkPlain(markdownToPlainText(text));

    // The bytes as printable ASCII without markup: its words, one space between them. A "<"
    // before a digit or a space opens no element, and is a word's sign like any other.
    QString words;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        const char next = i + 1 < bytes.size() ? bytes.at(i + 1) : '\0';
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        const bool sign = c == '<' && ((next >= '0' && next <= '9') || next == ' ');
        words += space || sign || (c > ' ' && c < 0x7F && c != '<' && c != '&')
                     ? QChar(QLatin1Char(c))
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
