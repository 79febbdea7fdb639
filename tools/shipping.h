#pragma once

#include "topic_source.h"

#include "platform/program_folders.h"

#include <QString>

#include <vector>

namespace trasvelo::shipping {

// Writes a topic file of the questions into `folder` through the program's own topic file
// routines, record after record as adding questions does. An older file of that name is
// replaced. Returns false and the program's own message on a failure.
bool writeTopicFile(const QString& folder, const QString& fileName,
                    const std::vector<SourceQuestion>& questions, QString* error);

// Copying a shipped file into a program folder where it is missing: the program's own rule
// (platform/program_folders.h), which an installed program also follows in each user's
// folder.
using trasvelo::placeIfAbsent;
using trasvelo::Placing;

} // namespace trasvelo::shipping
