/*
 * Turns one record into the text items of the quiz sheet, with sheetOrder deciding which field
 * follows each letter.
 */
#include "maintenance/print_sheet.h"

#include "maintenance/line_breaking.h"

namespace trasvelo {

QString separatorItem() {
    return QString(65, QLatin1Char('-')) + QChar(13);
}

std::array<AnswerField, 3> sheetOrder(int PosCor) {
    switch (PosCor) {
    case 2:
        return {AnswerField::ResFal1, AnswerField::ResCor, AnswerField::ResFal2};
    case 3:
        return {AnswerField::ResFal1, AnswerField::ResFal2, AnswerField::ResCor};
    // Position 1 and any value outside 1 to 3 put the correct answer first.
    default:
        return {AnswerField::ResCor, AnswerField::ResFal1, AnswerField::ResFal2};
    }
}

QString questionItem(int number, const RegPre& reg) {
    // The number is added after the line breaking, so it lengthens the first line: "12-" makes 64
    // characters 67.
    return QString::number(number) + QLatin1Char('-') + PonerSalLinRetCar(reg.TexPre);
}

QStringList answerItems(const RegPre& reg, int PosCor) {
    const std::array<AnswerField, 3> order = sheetOrder(PosCor);
    return {QStringLiteral("A-") + PonerSalLinRetCar(fieldOf(reg, order[0])),
            QStringLiteral("B-") + PonerSalLinRetCar(fieldOf(reg, order[1])),
            QStringLiteral("C-") + PonerSalLinRetCar(fieldOf(reg, order[2])), separatorItem()};
}

} // namespace trasvelo
