#pragma once

#include "topics/answer_placement.h"

#include <QPointF>
#include <QString>

namespace trasvelo {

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
