#include "platform/printer.h"

namespace trasvelo {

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
