// trasvelo-temario: checks, exports and imports topic files from the command line.
#include "companion/command_line.h"
#include "companion/standard_streams.h"
#include "companion/temario_commands.h"
#include "platform/native_names.h"
#include "platform/program_folders.h"

#include <QCoreApplication>

#include <new>
#include <optional>

#include <unistd.h>

int main(int argc, char* argv[]) {
    using namespace trasvelo::temario;
    holdClosedStandardDescriptors();
    QCoreApplication app(argc, argv);
    // Every byte of the arguments kept: a file name that is not UTF-8 still names its file
    // (Qt's own list of arguments would have it changed).
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << trasvelo::nameFromNative(argv[i]);
    DescriptorOutput out(STDOUT_FILENO);
    DescriptorOutput err(STDERR_FILENO);
    // The user's folder of an installed program is made and filled only for a command that
    // works in it: a help, a version or a mistyped command leaves the home folder alone.
    std::optional<QString> programFolder;
    int code = ExitRefused;
    try {
        code = runTemario(arguments, out, err, [&programFolder] {
            if (!programFolder)
                programFolder = trasvelo::startupProgramFolders().program;
            return *programFolder;
        });
    } catch (const std::bad_alloc&) {
        // What took the memory has been freed on the way here: a message still fits. A topic
        // is written only once all its records are made, so none is left cut.
        fail(err, QStringLiteral("no queda memoria para terminar la orden (¿un archivo demasiado "
                                 "grande?), y se ha detenido sin acabarla"));
    }
    return exitAfterOutput(code, out.finish(), err);
}
