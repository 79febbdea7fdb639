// trasvelo-temario: checks, exports and imports topic files from the command line.
#include "companion/standard_streams.h"
#include "companion/temario_commands.h"
#include "platform/program_folders.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char* argv[]) {
    using namespace trasvelo::temario;
    holdClosedStandardDescriptors();
    QCoreApplication app(argc, argv);
    DescriptorOutput out(STDOUT_FILENO);
    DescriptorOutput err(STDERR_FILENO);
    const int code = runTemario(QCoreApplication::arguments(), out, err,
                                trasvelo::startupProgramFolders().program);
    return exitAfterOutput(code, out.finish(), err);
}
