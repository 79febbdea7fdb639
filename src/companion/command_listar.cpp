// trasvelo-temario listar: the topics of the folder with their question counts.
#include "companion/command_line.h"
#include "platform/posix_file_system.h"
#include "topics/topic_file.h"
#include "topics/topic_list.h"

#include <QFileInfo>

namespace trasvelo::temario {

int listar(const CommandRun& run) {
    const QCommandLineOption folderOption(QStringLiteral("carpeta"), QString(),
                                          QStringLiteral("DIR"));
    CommandLine cl(QStringLiteral("listar"),
                   helpText(QStringLiteral("listar [--carpeta DIR]"),
                            QStringLiteral("Lista los temarios de la carpeta con su número de "
                                           "preguntas, en el orden de la\nventana que los elige."),
                            {{QStringLiteral("--carpeta DIR"),
                              QStringLiteral("Carpeta de los temarios (la del programa si no se "
                                             "da).")}}));
    cl.parser.addOption(folderOption);
    if (const int code = cl.parse(run, 0, 0); code >= 0)
        return code;
    const QString folder = topicFolder(cl.parser, folderOption, run);
    if (folder.isEmpty())
        return ExitRefused;
    PosixFileSystem files;
    for (const QString& name : topicFileNames(files, folder)) {
        write(run.out,
              QStringLiteral("%1: %2\n")
                  .arg(name, questionCount(TopicFile::countIn(QFileInfo(folder + name).size()))));
    }
    return ExitOk;
}

} // namespace trasvelo::temario
