/*
 * Filters a folder's listing down to the topic files and sorts their names by Spanish collation
 * rules.
 */
#include "topics/topic_list.h"

#include "platform/file_system.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace trasvelo {

QStringList topicFileNames(FileSystem& fs, const QString& folder) {
    QStringList names;
    for (const QString& name : fs.listFiles(folder)) {
        // The length test rejects a file called just ".pre", which has nothing before its
        // extension.
        if (name.size() > 4 && name.endsWith(QStringLiteral(".pre"), Qt::CaseInsensitive))
            names.append(name);
    }
    QCollator collator{QLocale(QLocale::Spanish, QLocale::Spain)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers, so "tema2" comes before "tema10".
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b; // a stable order for names that differ only in case
    });
    return names;
}

} // namespace trasvelo
