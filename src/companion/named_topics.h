#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace trasvelo::temario {

// A topic named on the command line of `repaso` or `simulacro`, read.
struct NamedTopic {
    QString path;       // the file
    QString fileName;   // without folder, as reports and the journal name it
    QByteArray records; // its whole records, at most MaxQuestionsInFile
    int count() const;
};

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
                     QList<NamedTopic>& out);

} // namespace trasvelo::temario
