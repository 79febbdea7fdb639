#pragma once

#include "topics/regpre.h"

#include <QPointF>
#include <QString>

#include <array>

namespace trasvelo {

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

// The text of the feedback dialog: message 4 for a right answer (ErrOAci 4); otherwise
// message ErrOAci, a space and NuPre in decimal.
QString feedbackText(int ErrOAci, int NuPre);

// Where the feedback dialog goes, in twips from the screen's corner, from outer sizes:
// ((main − own) / 1.9, (main − own) / 0.988): a little right of the centre, its bottom edge
// near the main window's.
constexpr double FeedbackXDivisor = 1.9;
constexpr double FeedbackYDivisor = 0.988;
QPointF feedbackPlace(double mainWidth, double mainHeight, double ownWidth, double ownHeight);

// The sound files of an answer, in the program folder.
inline const QString RightSound = QStringLiteral("Trasvel1.wav");
inline const QString WrongSound = QStringLiteral("Trasvel2.wav");

} // namespace trasvelo
