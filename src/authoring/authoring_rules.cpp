#include "authoring/authoring_rules.h"

#include "resources/catalogue.h"

namespace trasvelo {
namespace {

// The four fields in the order of the boxes.
std::array<const QString*, 4> storedFields(const RegPre& r) {
    return {&r.TexPre, &r.ResCor, &r.ResFal1, &r.ResFal2};
}

// Whether a box shows a stored field untouched: the field without its padding, with a line
// break stored by another program in another form shown as the box's own. That alone is no
// change, and must not bring the save question or rewrite the field.
bool showsField(const QString& onScreen, const QString& field) {
    return onScreen == withStoredLineBreaks(trimTrailingSpaces(field));
}

} // namespace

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
    const std::array<const QString*, 4> fields = storedFields(stored);
    for (int i = 0; i < 4; ++i) {
        if (!showsField(onScreen[i], *fields[i]))
            return true;
    }
    return false;
}

RegPre recordToSave(const QuestionTexts& onScreen, const RegPre& stored) {
    const std::array<const QString*, 4> fields = storedFields(stored);
    QuestionTexts texts;
    for (int i = 0; i < 4; ++i)
        texts[i] = showsField(onScreen[i], *fields[i]) ? *fields[i] : onScreen[i];
    RegPre record;
    record.set(texts[0], texts[1], texts[2], texts[3]);
    return record;
}

bool changedFieldTooLong(const QuestionTexts& onScreen, const RegPre& stored) {
    const std::array<const QString*, 4> fields = storedFields(stored);
    for (int i = 0; i < 4; ++i) {
        if (!showsField(onScreen[i], *fields[i]) &&
            withStoredLineBreaks(onScreen[i]).size() > RegPre::FieldLength)
            return true;
    }
    return false;
}

} // namespace trasvelo
