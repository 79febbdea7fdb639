#pragma once

#include "topics/regpre.h"

#include <QString>

#include <array>

namespace trasvelo {

// Where a record's three answers go, for the question view of a session and for the printed
// sheet alike.

// The fields of a record that the answer boxes show.
enum class AnswerField { ResCor, ResFal1, ResFal2 };
// The text of that field in a record.
const QString& fieldOf(const RegPre& reg, AnswerField f);

// Position of the correct answer (1 top, 2 middle, 3 bottom) from a random number r in
// [0, 1): the integer part of 3r + 1. A number outside [0, 1) is held to the nearest end.
int positionFromRandom(double r);

// Which field goes into TxbRe(0), TxbRe(1) and TxbRe(2) for a position of the correct
// answer. Position 3 puts ResFal2 on top and keeps ResFal1 in the middle.
std::array<AnswerField, 3> placementTable(int PosCor);

// The texts of the three boxes, top to bottom: whole fields, padding included.
std::array<QString, 3> placeAnswers(const RegPre& reg, int PosCor);

} // namespace trasvelo
