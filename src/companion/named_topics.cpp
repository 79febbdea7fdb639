/*
 * Turns the topic names given on the command line into files and loads them. Each argument is
 * resolved to a path, in the program's folder first and then as an ordinary file, and the topic is
 * read from there. Where it was found decides how strictly its length is judged. The first failure
 * ends the whole reading.
 */
#include "companion/named_topics.h"

#include "companion/command_line.h"
#include "platform/posix_file_system.h"

#include <QFileInfo>

namespace trasvelo::temario {

QString findNamedTopic(const QString& argument, const QString& folder, QString& path,
                       bool* inFolder) {
    if (inFolder)
        *inFolder = false;
    if (argument.isEmpty())
        return QStringLiteral("un nombre de temario vacío");
    if (!argument.contains(QLatin1Char('/'))) {
        // The ending is matched in any case, so "Tema.PRE" does not become "Tema.PRE.pre".
        const QString fileName = argument.endsWith(QLatin1String(".pre"), Qt::CaseInsensitive)
                                     ? argument
                                     : argument + QStringLiteral(".pre");
        PosixFileSystem files;
        if (const QString stored = storedName(files, folder, fileName); !stored.isEmpty()) {
            // Built from the name as stored, whose letter case may differ from the argument's.
            path = folder + stored;
            if (inFolder)
                *inFolder = true;
            return {};
        }
    }
    // Here the argument is used as typed, without adding ".pre"; a directory does not count.
    if (QFileInfo(argument).isFile()) {
        path = argument;
        return {};
    }
    return QStringLiteral("no hay ningún temario «%1» en %2").arg(argument, folder);
}

// On false, `out` keeps the topics read before the failure.
bool readNamedTopics(const QStringList& arguments, const QString& folder, QIODevice& err,
                     QList<TopicFile>& out) {
    for (const QString& argument : arguments) {
        QString path;
        bool inFolder = false;
        if (const QString why = findNamedTopic(argument, folder, path, &inFolder); !why.isEmpty()) {
            fail(err, why);
            return false;
        }
        TopicFile topic;
        if (const QString error = TopicFile::read(path, topic); !error.isEmpty()) {
            fail(err, QStringLiteral("no se puede leer %1: %2").arg(path, error));
            return false;
        }
        // Outside the folder, leftover bytes suggest a file of another kind, so it is refused;
        // inside it they only bring a warning.
        if (topic.strayBytes() != 0) {
            if (!inFolder) {
                fail(err, QStringLiteral("%1 no es un temario: su longitud, %2 bytes, no es la de "
                                         "un número entero de preguntas de %3 bytes")
                              .arg(path, QString::number(topic.length()),
                                   QString::number(RegPre::RecordLength)));
                return false;
            }
            // Despite its name, fail() only reports here: the topic is still appended.
            fail(err, QStringLiteral("aviso: %1 tiene una cola suelta de %2 bytes, que no se usa")
                          .arg(path, QString::number(topic.strayBytes())));
        }
        if (topic.beyondCount())
            fail(err, QStringLiteral("aviso: %1 tiene %2; solo se usan las %3 primeras")
                          .arg(path, questionCount(topic.wholeRecords()),
                               QString::number(MaxQuestionsInFile)));
        out.append(topic);
    }
    return true;
}

} // namespace trasvelo::temario
