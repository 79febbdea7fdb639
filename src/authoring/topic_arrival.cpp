/*
 * Takes a topic file from outside and puts a copy of it among the user's topics, then words the
 * result for the user. addTopicFile runs in a fixed order: suffix, open, checks on the open file,
 * a topic name, a look for that name in the folder, and the copy. The first step that fails ends
 * it, leaving its cause in the returned TopicArrival. The descriptor and the status read from it
 * go through all the later steps, so the checks, the comparison with the folder's file and the
 * copy concern one same file. arrivalNotice and arrivalProblems then share the outcomes between
 * them, so a caller needs both to tell everything.
 */
#include "authoring/topic_arrival.h"

#include "authoring/authoring_rules.h"
#include "platform/file_system.h"
#include "platform/native_names.h"
#include "platform/posix_file_system.h"
#include "platform/posix_io.h"
#include "platform/program_folders.h"
#include "topics/cp1252.h"
#include "topics/regpre.h"
#include "topics/topic_file.h"
#include "topics/topic_names.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace trasvelo {
namespace {

const QString TopicSuffix = QStringLiteral(".pre");

// Why the open file of `status` is not a topic; "" when it is one.
QString whyNotATopic(const struct stat& status) {
    // The reasons returned here are fragments without capital or full stop, because
    // arrivalProblems sets them in brackets inside its own sentence.
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("no es un archivo");
    const qint64 length = status.st_size;
    // Zero is also a multiple of the record length, so an empty file needs its own test to be
    // refused.
    if (length == 0)
        return QStringLiteral("está vacío, sin ninguna pregunta");
    // With 2400-byte records, a file of 4801 bytes holds two questions and one stray byte, and is
    // refused here.
    if (TopicFile::strayBytesIn(length) != 0)
        return QStringLiteral("su longitud, %1 bytes, no es la de un número entero de preguntas "
                              "de %2 bytes")
            .arg(length)
            .arg(RegPre::RecordLength);
    if (TopicFile::wholeRecordsIn(length) > MaxQuestionsInFile)
        return QStringLiteral("tiene más de %1 preguntas").arg(MaxQuestionsInFile);
    return {};
}

// Device and inode together identify a file whatever path leads to it, so a link to the topic
// counts as the topic itself. A path that cannot be examined counts as a different file.
bool sameFile(const struct stat& a, const QString& path) {
    struct stat b {};
    return ::stat(nativeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

QString quoted(const QString& text) {
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// The file's own name as the user is shown it, and as the topic name is made of.
QString shownFileName(const QString& source) {
    return readableName(QFileInfo(source).fileName());
}

} // namespace

QString readableName(const QString& name) {
    QString shown = name;
    for (QChar& c : shown) {
        if (const int byte = foreignByte(c); byte >= 0)
            c = cp1252::decode(QByteArray(1, char(byte))).at(0);
    }
    return shown;
}

TopicArrival addTopicFile(const QString& source, const QString& folder,
                          const std::function<void()>& betweenCheckAndCopy) {
    // The outcome starts as NotATopic, so the early returns below need to set only the reason.
    TopicArrival arrival;
    arrival.source = source;
    if (!source.endsWith(TopicSuffix, Qt::CaseInsensitive)) {
        arrival.reason = QStringLiteral("no es un archivo de temario (.pre)");
        return arrival;
    }
    // Opened once, and only this open file is checked and copied: a name that leads to
    // another file by the time of the copy changes nothing. Without waiting, so that a pipe
    // (or a device) under the name is refused at once and never waited on.
    const posixio::Descriptor in(
        ::open(nativeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    // When the open fails, fstat is not called, so errno still belongs to the call that failed.
    if (in.fd < 0 || ::fstat(in.fd, &status) != 0) {
        arrival.reason = QStringLiteral("no se puede leer: %1").arg(systemErrorText(errno));
        return arrival;
    }
    arrival.reason = whyNotATopic(status);
    if (!arrival.reason.isEmpty())
        return arrival;

    // The suffix was checked above without regard to case, so cutting four characters is right for
    // "Tema.PRE" as well as for "Tema.pre".
    const QString ownName = shownFileName(source).chopped(TopicSuffix.size());
    // A name that is accepted as it stands is preferred; only when there is none is one made, as
    // "Tema uno" from "Tema 1".
    arrival.topicName = topicNameFrom(ownName);
    if (arrival.topicName.isEmpty())
        arrival.topicName = madeTopicName(ownName);
    if (arrival.topicName.isEmpty()) {
        arrival.reason = QStringLiteral("de su nombre no se puede hacer un nombre de temario");
        return arrival;
    }

    // The stored name is joined directly to this path below, so it must end in a separator.
    const QString target = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QString fileName = topicFileName(arrival.topicName);
    PosixFileSystem files;
    const QString stored = storedName(files, target, fileName);
    if (!stored.isEmpty()) {
        // A name already present has two meanings: the user opened the very file that is in the
        // folder, which is no problem, or a different file holds the name, which is refused.
        arrival.outcome = sameFile(status, target + stored) ? TopicArrival::AlreadyThere
                                                            : TopicArrival::NameTaken;
        arrival.topicName = stored.chopped(TopicSuffix.size()); // as the folder has it
        return arrival;
    }
    if (betweenCheckAndCopy)
        betweenCheckAndCopy();
    QString error;
    // This receives the descriptor and the status that were checked, not the path, so that a
    // difference from the checked state can be reported as Changed.
    switch (placeOpenAs(in.fd, status, target, fileName, &error)) {
    case Placing::Placed:
        // Any difference from the file's own name counts as a renaming, so that the notice tells
        // the user which name to look for.
        arrival.outcome =
            arrival.topicName == ownName ? TopicArrival::Added : TopicArrival::Renamed;
        break;
    case Placing::AlreadyThere: // one of that name came meanwhile
        arrival.outcome = TopicArrival::NameTaken;
        break;
    case Placing::Changed:
        arrival.outcome = TopicArrival::Failed;
        // There is no final full stop here, since arrivalProblems adds it after the reason.
        arrival.reason = QStringLiteral("el archivo ha cambiado mientras se copiaba (quizá aún "
                                        "se está escribiendo o descargando); ábralo otra vez "
                                        "cuando esté completo");
        break;
    case Placing::Failed:
        arrival.outcome = TopicArrival::Failed;
        arrival.reason = error;
        break;
    }
    return arrival;
}

QString arrivalNotice(const QList<TopicArrival>& arrivals) {
    QStringList lines;
    for (const TopicArrival& a : arrivals) {
        const QString file = quoted(shownFileName(a.source));
        switch (a.outcome) {
        case TopicArrival::Added:
            lines << QStringLiteral("Se ha añadido el temario %1 a sus temarios.")
                         .arg(quoted(a.topicName));
            break;
        case TopicArrival::Renamed:
            // Both values go in one arg call, so a "%2" inside a file name is not taken for a
            // place to fill.
            lines << QStringLiteral("Se ha añadido %1 a sus temarios con el nombre %2.")
                         .arg(file, quoted(a.topicName));
            break;
        case TopicArrival::AlreadyThere:
            lines << QStringLiteral("El temario %1 ya está entre sus temarios.")
                         .arg(quoted(a.topicName));
            break;
        // The outcomes passed over here are those that arrivalProblems reports; a new outcome
        // needs a line in one of the two functions or the user hears nothing of it.
        default:
            break;
        }
    }
    return lines.join(QChar(13));
}

QString arrivalProblems(const QList<TopicArrival>& arrivals) {
    QStringList lines;
    for (const TopicArrival& a : arrivals) {
        const QString file = quoted(shownFileName(a.source));
        switch (a.outcome) {
        case TopicArrival::NameTaken:
            lines << QStringLiteral("No se ha añadido %1: ya hay un temario %2 entre sus "
                                    "temarios, y no se sustituye. Cambie el nombre del archivo "
                                    "para añadirlo.")
                         .arg(file, quoted(a.topicName));
            break;
        case TopicArrival::NotATopic:
            lines << QStringLiteral("No se ha añadido %1: no es un temario de TRASVELO (%2).")
                         .arg(file, a.reason);
            break;
        case TopicArrival::Failed:
            lines << QStringLiteral("No se ha añadido %1: %2.").arg(file, a.reason);
            break;
        default:
            break;
        }
    }
    return lines.join(QChar(13));
}

} // namespace trasvelo
