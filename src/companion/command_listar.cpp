// trasvelo-temario listar: the topics of the folder with their question counts.
#include "companion/command_line.h"
#include "companion/commands.h"
#include "platform/posix_file_system.h"
#include "topics/topic_file.h"
#include "topics/topic_list.h"

#include <QFileInfo>

namespace trasvelo::temario {

int listar(const CommandRun& run) {
    const QCommandLineOption carpeta = folderOption(FolderHolds::Topics);
    CommandLine cl(QStringLiteral("listar"), QStringLiteral("listar [--carpeta DIR]"),
                   QStringLiteral("Lista los temarios de la carpeta con su número de preguntas, "
                                  "en el orden de la\nventana que los elige."),
                   {carpeta});
    // Takes no arguments beyond its options, so «listar algo» is a usage error.
    if (const int code = cl.parse(run, 0, 0); code >= 0)
        return code;
    const QString folder = topicFolder(cl.parser, carpeta, run);
    if (folder.isEmpty())
        return ExitRefused;
    PosixFileSystem files;
    // The names come without their folder, which is joined on below; that works because
    // topicFolder ends its result in a slash. With no topics the loop prints nothing and the
    // command still succeeds.
    for (const QString& name : topicFileNames(files, folder)) {
        // The count is worked out from the size of the file alone, so no topic is opened to be
        // listed.
        write(run.out,
              QStringLiteral("%1: %2\n")
                  .arg(name, questionCount(TopicFile::countIn(QFileInfo(folder + name).size()))));
    }
    return ExitOk;
}

} // namespace trasvelo::temario
