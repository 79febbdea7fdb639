/*
 * Composes the feedback dialog's text and works out its position, without creating the dialog
 * itself.
 */
#include "session/answers.h"

#include "resources/catalogue.h"
#include "window/twips.h"

namespace trasvelo {

QString feedbackText(int ErrOAci, int NuPre) {
    if (ErrOAci == 4)
        return msg(4);
    // With 5 and 2 this gives message 5 followed by " 2"; the branch above ignores NuPre.
    return msg(ErrOAci) + QLatin1Char(' ') + QString::number(NuPre);
}

QPointF feedbackPlace(double mainWidth, double mainHeight, double ownWidth, double ownHeight) {
    return dialogPlace(mainWidth, mainHeight, ownWidth, ownHeight, FeedbackXDivisor,
                       FeedbackYDivisor);
}

} // namespace trasvelo
