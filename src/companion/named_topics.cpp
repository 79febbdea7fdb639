#include "companion/named_topics.h"

#include "companion/command_line.h"
#include "companion/csv_questions.h"
#include "companion/safe_write.h"
#include "platform/posix_file_system.h"
#include "topics/regpre.h"

#include <QFileInfo>

namespace trasvelo::temario {

int NamedTopic::count() const {
    return int(records.size() / RegPre::RecordLength);
}

QString findNamedTopic(const QString& argument, const QString& folder, QString& path) {
    if (argument.isEmpty())
        return QStringLiteral("un nombre de temario vacío");
    if (!argument.contains(QLatin1Char('/'))) {
        const QString fileName = argument.endsWith(QLatin1String(".pre"), Qt::CaseInsensitive)
                                     ? argument
                                     : argument + QStringLiteral(".pre");
        PosixFileSystem files;
        if (const QString stored = storedName(files, folder, fileName); !stored.isEmpty()) {
            path = folder + stored;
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
        if (const QString why = findNamedTopic(argument, folder, topic.path); !why.isEmpty()) {
            fail(err, why);
            return false;
        }
        QByteArray bytes;
        if (const QString error = readWholeFile(topic.path, bytes); !error.isEmpty()) {
            fail(err, QStringLiteral("no se puede leer %1: %2").arg(topic.path, error));
            return false;
        }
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
