/*
 * Turns a random number into the position of the correct answer, and that position into the three
 * texts to show. The position picks an order of fields, and each field is then looked up in the
 * record.
 */
#include "topics/answer_placement.h"

#include <algorithm>
#include <cmath>

namespace trasvelo {

int positionFromRandom(double r) {
    if (!(r >= 0.0)) // also NaN
        return 1;
    // An r of 0.5 gives 2.5, floored to 2; an r of 1.0 gives 4, which the clamp brings back to 3.
    return std::clamp(int(std::floor(3.0 * r + 1.0)), 1, 3);
}

std::array<AnswerField, 3> placementTable(int PosCor) {
    using F = AnswerField;
    switch (PosCor) {
    case 2:
        return {F::ResFal1, F::ResCor, F::ResFal2};
    case 3:
        return {F::ResFal2, F::ResFal1, F::ResCor};
    default:
        return {F::ResCor, F::ResFal1, F::ResFal2};
    }
}

const QString& fieldOf(const RegPre& reg, AnswerField f) {
    switch (f) {
    case AnswerField::ResCor:
        return reg.ResCor;
    case AnswerField::ResFal1:
        return reg.ResFal1;
    case AnswerField::ResFal2:
        break;
    }
    return reg.ResFal2;
}

std::array<QString, 3> placeAnswers(const RegPre& reg, int PosCor) {
    const std::array<AnswerField, 3> table = placementTable(PosCor);
    return {fieldOf(reg, table[0]), fieldOf(reg, table[1]), fieldOf(reg, table[2])};
}

} // namespace trasvelo
