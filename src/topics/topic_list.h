#pragma once

#include <QStringList>

namespace trasvelo {

class FileSystem;

// The topic files of a folder: ordinary files whose names end in ".pre", letter case
// ignored, in alphabetical order as a Spanish reader expects (case and accents do not
// split the order, numbers sort by value).
QStringList topicFileNames(FileSystem& fs, const QString& folder);

} // namespace trasvelo
