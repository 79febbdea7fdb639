// What a fit of FSRS did and its evaluation, for ajustar and the study report.
#include "study/fit_report.h"

#include "study/fsrs_optimizer.h"
#include "study/study_report.h"

namespace trasvelo::study {
namespace {

// The answers a fit needs to learn from before it fits anything.
qint64 fewestToLearnFrom() {
    // Read from default settings, so the number told to the student follows the default if that
    // changes.
    return qint64(FitSettings().minimumForInitialStabilities);
}

} // namespace

QString scoreText(double score) {
    // QString::number writes a point whatever the locale, so it is replaced by the comma: 0.37264
    // becomes "0,3726".
    return QString::number(score, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString parametersText(const std::array<double, 21>& w) {
    QStringList numbers;
    for (double x : w)
        numbers.append(scoreText(x));
    return QStringLiteral("Parámetros (w0 a w20): ") + numbers.join(QLatin1Char(' '));
}

// The stage picks the sentence: 2 for all the parameters, 1 for the initial stabilities alone, and
// any other value reads as the defaults kept.
QString fitOutcomeText(const FsrsFitRecord& fit) {
    switch (fit.stage) {
    case 2:
        return QStringLiteral("Ajustados los 21 parámetros de FSRS a %1 respuestas del "
                              "historial; se aprende de %2 de ellas (las dadas un día o más "
                              "después de la anterior a su pregunta, salvo las de primeros "
                              "repasos poco frecuentes, que el ajuste aparta).")
            .arg(fit.answers)
            .arg(fit.learned);
    case 1:
        return QStringLiteral("Ajustadas solo las estabilidades iniciales de FSRS a %1 "
                              "respuestas del historial: las %2 de las que se aprende son todas "
                              "el primer repaso de su pregunta; los demás parámetros siguen "
                              "siendo los de por defecto.")
            .arg(fit.answers)
            .arg(fit.learned);
    default:
        return QStringLiteral("Con %1 respuestas en el historial, de %2 de las que aprender "
                              "(hacen falta %3: las dadas un día o más después de la anterior "
                              "a su pregunta), se siguen usando los parámetros por defecto de "
                              "FSRS.")
            .arg(fit.answers)
            .arg(fit.learned)
            .arg(fewestToLearnFrom());
    }
}

QString fitEvaluationText(const FsrsFitRecord& fit, const QString& indent) {
    // With no test answers there are no scores worth showing, so a single line replaces the table.
    if (fit.testAnswers == 0)
        return indent + QStringLiteral("Aún hay muy pocas respuestas para evaluar el ajuste.\n");
    // The widths match the heading below: 2 + 34 + 10 puts the right edge of the first score at
    // column 46 after the indent, where "pérdida log." ends (34 + 12), and 13 more reach the end
    // of "RMSE (bins)". A longer label than 34 would push its scores out of line.
    const auto row = [&](const QString& label, const FitScore& score) {
        return indent + QStringLiteral("  ") + label.leftJustified(34) +
               scoreText(score.logLoss).rightJustified(10) +
               scoreText(score.rmseBins).rightJustified(13) + QLatin1Char('\n');
    };
    // arg() binds to the literal alone, so a percent sign in the indent is left as it is.
    return indent +
           QStringLiteral("Evaluación con las %1 respuestas más recientes (menos es mejor):\n")
               .arg(fit.testAnswers) +
           indent + QString(34, QLatin1Char(' ')) + QStringLiteral("pérdida log.  RMSE (bins)\n") +
           row(QStringLiteral("parámetros por defecto"), fit.defaults) +
           row(QStringLiteral("ajustados"), fit.fitted) +
           row(QStringLiteral("ajustados sin contar el azar"), fit.fittedWithoutGuess);
}

// Three cases in order: no fit recorded, a last fit that kept the defaults (stage 0), and a fit in
// use. In the last, a stage other than 2 is described as the initial stabilities only.
QString parametersInUseText(const std::optional<FsrsFitRecord>& fit) {
    if (!fit)
        return QStringLiteral("Parámetros de FSRS: los de por defecto, sin ajustar todavía "
                              "(«trasvelo-temario ajustar» los ajusta a sus respuestas).");
    // The moment is shown with the offset stored in the fit, not the one in force when the report
    // is made.
    const QString when = momentText(fit->fittedMs, fit->utcOffsetMinutes);
    if (fit->stage == 0)
        return QStringLiteral("Parámetros de FSRS: los de por defecto; el último ajuste, el %1, "
                              "tenía %2 respuestas de las que aprender (hacen falta %3).")
            .arg(when)
            .arg(fit->learned)
            .arg(fewestToLearnFrom());
    // The two-string arg() fills %1 and %2 at once, leaving %3 and %4 for the next calls. The text
    // for an automatic fit begins with its own space, so an empty one leaves no gap.
    return QStringLiteral("Parámetros de FSRS: ajustados el %1%2 a %3 respuestas (%4).")
        .arg(when, fit->automatic ? QStringLiteral(" por «trasvelo-temario repaso»") : QString())
        .arg(fit->answers)
        .arg(fit->stage == 2 ? QStringLiteral("los 21")
                             : QStringLiteral("solo las estabilidades iniciales"));
}

} // namespace trasvelo::study
