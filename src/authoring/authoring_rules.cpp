#include "authoring/authoring_rules.h"

#include "resources/catalogue.h"

namespace trasvelo {
namespace {

bool allowedInName(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'\u00F1' ||
           c == u'\u00D1' || c == u' ';
}

} // namespace

bool ValNombre(const QString& name) {
    for (QChar c : name) {
        if (!allowedInName(c.unicode()))
            return false;
    }
    return true;
}

QString trimSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString topicNameFrom(const QString& typed) {
    const QString name = trimSpaces(typed);
    if (name.isEmpty() || name.size() > MaxNombreTemario || !ValNombre(name))
        return {};
    return name;
}

QString topicFileName(const QString& name) {
    return name + QStringLiteral(".pre");
}

QString saveQuestionText() {
    return QStringLiteral("¿") + msg(46) + QStringLiteral("?");
}

QString saveFailureText() {
    return msg(41) + QLatin1Char(' ') + msg(33);
}

QuestionTexts shownTexts(const RegPre& record) {
    return {trimTrailingSpaces(record.TexPre), trimTrailingSpaces(record.ResCor),
            trimTrailingSpaces(record.ResFal1), trimTrailingSpaces(record.ResFal2)};
}

bool questionChanged(const QuestionTexts& onScreen, const RegPre& stored) {
    // A line break stored by another program in another form shows as the box's own: that
    // alone is no change, and must not bring the save question or rewrite the record.
    const QuestionTexts shown = shownTexts(stored);
    for (int i = 0; i < 4; ++i) {
        if (onScreen[i] != withStoredLineBreaks(shown[i]))
            return true;
    }
    return false;
}

} // namespace trasvelo
