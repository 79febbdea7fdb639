#pragma once

#include "topics/topic_file.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace trasvelo::temario {

// Finds the topic a TEMARIO argument names: a name without "/" is a topic of `folder` (with
// or without ".pre", letter case ignored, as the main window finds a topic) and, when the
// folder has none of that name, a file of the working folder; a name with "/" is a path.
// "" and `path` set (and `inFolder`, when given, true for a topic of `folder`), or why there
// is none.
QString findNamedTopic(const QString& argument, const QString& folder, QString& path,
                       bool* inFolder = nullptr);

// Finds and reads each topic named, in order. False after saying on `err` why one cannot be:
// also a file outside the folder whose length is no whole number of questions, which is no
// topic; a topic of the folder with a stray tail is read without it, and that is said.
bool readNamedTopics(const QStringList& arguments, const QString& folder, QIODevice& err,
                     QList<TopicFile>& out);

} // namespace trasvelo::temario
