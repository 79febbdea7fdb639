#include "study_app/exam_outlook.h"

#include "study/study_report.h"

namespace trasvelo::estudio {

namespace {

QString mark(double value) {
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString upcomingExamText(const UpcomingExam& e) {
    QString text = QStringLiteral("%1, %2: ").arg(e.name, study::dayText(e.day));
    text += e.daysLeft == 0   ? QStringLiteral("es hoy.")
            : e.daysLeft == 1 ? QStringLiteral("falta 1 día.")
                              : QStringLiteral("faltan %1 días.").arg(e.daysLeft);
    if (e.expected) {
        text += QStringLiteral(" Nota esperada %1").arg(mark(*e.expected));
        if (e.low && e.high)
            text += QStringLiteral(" (entre %1 y %2)").arg(mark(*e.low), mark(*e.high));
        if (e.passMark)
            text += (*e.expected >= *e.passMark ? QStringLiteral(", por encima del aprobado, %1")
                                                : QStringLiteral(", por debajo del aprobado, %1"))
                        .arg(mark(*e.passMark));
        text += QLatin1Char('.');
    }
    return text;
}

} // namespace trasvelo::estudio
