// trasvelo-temario: checks, exports and imports topic files from the command line.
#include "companion/temario_commands.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    err.open(stderr, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    const int code = trasvelo::temario::runTemario(QCoreApplication::arguments(), out, err,
                                                   QCoreApplication::applicationDirPath());
    out.flush();
    err.flush();
    return code;
}
