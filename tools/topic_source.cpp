/*
 * Reads a topic source line by line and stops at the first fault with a numbered message. Texts
 * gather in one current question, and `filled` is both their count and the next free slot. A blank
 * line or the end of the text closes the block and adds it to the result. The file name check is
 * separate and looks at the string alone.
 */
#include "topic_source.h"

#include "topics/cp1252.h"

#include <QStringList>

namespace trasvelo::shipping {
namespace {

bool fail(QString* error, int line, const QString& what) {
    if (error)
        *error = QStringLiteral("line %1: %2").arg(line).arg(what);
    return false;
}

} // namespace

bool parseTopicSource(const QString& text, std::vector<SourceQuestion>& out, QString* error) {
    out.clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    SourceQuestion current;
    int filled = 0;
    int blockStart = 0;
    auto endBlock = [&](int line) {
        if (filled == 0)
            return true;
        if (filled != 4)
            return fail(error, blockStart,
                        QStringLiteral("a question needs 4 lines, this one has %1").arg(filled));
        out.push_back(current);
        filled = 0;
        if (int(out.size()) > MaxQuestions)
            return fail(error, line, QStringLiteral("more than %1 questions").arg(MaxQuestions));
        return true;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Tested before trimming, so an indented '#' is ordinary text. A comment does not close a
        // block and may stand between the lines of one question.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        line = line.trimmed();
        if (line.isEmpty()) {
            if (!endBlock(lineNo))
                return false;
            continue;
        }
        // Must come before the line is stored, as current has only the slots 0 to 3.
        if (filled == 4)
            return fail(error, lineNo, QStringLiteral("a fifth line in a question"));
        if (line.size() > MaxTextLength)
            return fail(error, lineNo,
                        QStringLiteral("longer than %1 characters").arg(MaxTextLength));
        for (QChar c : line) {
            if (!cp1252::canEncode(c) || c.category() == QChar::Other_Control)
                return fail(error, lineNo,
                            QStringLiteral("character U+%1 cannot be stored in a topic file")
                                .arg(c.unicode(), 4, 16, QLatin1Char('0')));
        }
        if (filled == 0)
            blockStart = lineNo;
        current[filled++] = line;
    }
    // The last question may end without a blank line after it, so its block is closed here.
    if (!endBlock(int(lines.size())))
        return false;
    if (out.empty())
        return fail(error, int(lines.size()), QStringLiteral("no question found"));
    return true;
}

bool isTopicFileName(const QString& name) {
    // The suffix must be lower case, and ".pre" alone is refused for want of a stem.
    if (!name.endsWith(QStringLiteral(".pre")) || name.size() <= 4)
        return false;
    const QString stem = name.left(name.size() - 4);
    if (stem.trimmed().isEmpty())
        return false;
    for (QChar c : stem) {
        const char16_t u = c.unicode();
        const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        if (!letter && u != ' ')
            return false;
    }
    return true;
}

} // namespace trasvelo::shipping
