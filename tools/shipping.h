#pragma once

#include "topic_source.h"

#include <QString>

#include <vector>

namespace trasvelo::shipping {

// Writes a topic file of the questions into `folder` through the program's own topic file
// routines, record after record as adding questions does. An older file of that name is
// replaced. Returns false and the program's own message on a failure.
bool writeTopicFile(const QString& folder, const QString& fileName,
                    const std::vector<SourceQuestion>& questions, QString* error);

enum class Placing { Placed, AlreadyThere, Failed };

// Copies `source` into `programFolder` under its own name, only where no file of that name
// (letter case ignored, as the program looks names up) exists yet. Makes the folder when
// it is missing.
Placing placeIfAbsent(const QString& source, const QString& programFolder, QString* error);

} // namespace trasvelo::shipping
