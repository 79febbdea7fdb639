/*
 * Formats place-and-text pairs as capped display lines, with one closing count for the rest.
 */
#include "banks/problem_list.h"

namespace trasvelo::banks {

QStringList problemLines(const QList<std::pair<QString, QString>>& problems, int notKept) {
    QStringList lines;
    for (qsizetype i = 0; i < problems.size() && i < ProblemsListed; ++i)
        lines.append(QStringLiteral("%1: %2").arg(problems.at(i).first, problems.at(i).second));
    // 60 problems and 5 notKept give 10 + 5 = 15; without qMax, a short list's negative difference
    // would eat into notKept.
    const qint64 more = qMax<qint64>(0, problems.size() - ProblemsListed) + notKept;
    if (more > 0)
        lines.append(QStringLiteral("… y %1 problemas más").arg(QString::number(more)));
    return lines;
}

} // namespace trasvelo::banks
