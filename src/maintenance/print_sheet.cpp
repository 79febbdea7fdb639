#include "maintenance/print_sheet.h"

#include "maintenance/line_breaking.h"

namespace trasvelo {
namespace {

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

} // namespace

QString separatorItem() {
    return QString(65, QLatin1Char('-')) + QChar(13);
}

std::array<AnswerField, 3> sheetOrder(int PosCor) {
    switch (PosCor) {
    case 2:
        return {AnswerField::ResFal1, AnswerField::ResCor, AnswerField::ResFal2};
    case 3:
        return {AnswerField::ResFal1, AnswerField::ResFal2, AnswerField::ResCor};
    default:
        return {AnswerField::ResCor, AnswerField::ResFal1, AnswerField::ResFal2};
    }
}

QString questionItem(int number, const RegPre& reg) {
    return QString::number(number) + QLatin1Char('-') + PonerSalLinRetCar(reg.TexPre);
}

QStringList answerItems(const RegPre& reg, int PosCor) {
    const std::array<AnswerField, 3> order = sheetOrder(PosCor);
    return {QStringLiteral("A-") + PonerSalLinRetCar(fieldOf(reg, order[0])),
            QStringLiteral("B-") + PonerSalLinRetCar(fieldOf(reg, order[1])),
            QStringLiteral("C-") + PonerSalLinRetCar(fieldOf(reg, order[2])), separatorItem()};
}

QStringList sheetLines(const QStringList& items) {
    QStringList lines;
    for (const QString& item : items) {
        QString line;
        for (qsizetype i = 0; i < item.size(); ++i) {
            const QChar c = item.at(i);
            if (c == QChar(13) || c == QChar(10)) {
                lines.append(line);
                line.clear();
                if (c == QChar(13) && i + 1 < item.size() && item.at(i + 1) == QChar(10))
                    ++i; // CR LF is one line end
            } else {
                line += c;
            }
        }
        lines.append(line); // the item's own line end
    }
    return lines;
}

} // namespace trasvelo
