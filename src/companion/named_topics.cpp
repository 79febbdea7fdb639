#include "companion/named_topics.h"

#include "banks/csv_questions.h"
#include "banks/topic_check.h"
#include "companion/command_line.h"
#include "platform/posix_file_system.h"
#include "platform/safe_write.h"
#include "topics/regpre.h"

#include <QFileInfo>

namespace trasvelo::temario {

int NamedTopic::count() const {
    return int(records.size() / RegPre::RecordLength);
}

QString findNamedTopic(const QString& argument, const QString& folder, QString& path,
                       bool* inFolder) {
    if (inFolder)
        *inFolder = false;
    if (argument.isEmpty())
        return QStringLiteral("un nombre de temario vacío");
    if (!argument.contains(QLatin1Char('/'))) {
        const QString fileName = argument.endsWith(QLatin1String(".pre"), Qt::CaseInsensitive)
                                     ? argument
                                     : argument + QStringLiteral(".pre");
        PosixFileSystem files;
        if (const QString stored = storedName(files, folder, fileName); !stored.isEmpty()) {
            path = folder + stored;
            if (inFolder)
                *inFolder = true;
            return {};
        }
    }
    if (QFileInfo(argument).isFile()) {
        path = argument;
        return {};
    }
    return QStringLiteral("no hay ningún temario «%1» en %2").arg(argument, folder);
}

bool readNamedTopics(const QStringList& arguments, const QString& folder, QIODevice& err,
                     QList<NamedTopic>& out) {
    for (const QString& argument : arguments) {
        NamedTopic topic;
        bool inFolder = false;
        if (const QString why = findNamedTopic(argument, folder, topic.path, &inFolder);
            !why.isEmpty()) {
            fail(err, why);
            return false;
        }
        QByteArray bytes;
        if (const QString error = readWholeFile(topic.path, bytes); !error.isEmpty()) {
            fail(err, QStringLiteral("no se puede leer %1: %2").arg(topic.path, error));
            return false;
        }
        if (const qint64 stray = bytes.size() % RegPre::RecordLength; stray != 0) {
            if (!inFolder) {
                fail(err, QStringLiteral("%1 no es un temario: su longitud, %2 bytes, no es la de "
                                         "un número entero de preguntas de %3 bytes")
                              .arg(topic.path, QString::number(bytes.size()),
                                   QString::number(RegPre::RecordLength)));
                return false;
            }
            fail(err, QStringLiteral("aviso: %1 tiene una cola suelta de %2 bytes, que no se usa")
                          .arg(topic.path, QString::number(stray)));
        }
        if (bytes.size() / RegPre::RecordLength > MaxQuestionsInFile)
            fail(err, QStringLiteral("aviso: %1 tiene %2; solo se usan las %3 primeras")
                          .arg(topic.path, questionCount(bytes.size() / RegPre::RecordLength),
                               QString::number(MaxQuestionsInFile)));
        const qint64 records =
            qMin<qint64>(bytes.size() / RegPre::RecordLength, MaxQuestionsInFile);
        bytes.truncate(qsizetype(records) * RegPre::RecordLength);
        topic.records = bytes;
        topic.fileName = QFileInfo(topic.path).fileName();
        out.append(topic);
    }
    return true;
}

} // namespace trasvelo::temario
