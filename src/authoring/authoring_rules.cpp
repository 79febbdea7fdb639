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
    return onScreen != shownTexts(stored);
}

} // namespace trasvelo
