// trasvelo-temario comprobar: what each topic file holds, and what is wrong with it.
#include "banks/topic_check.h"
#include "companion/command_line.h"
#include "companion/commands.h"
#include "platform/safe_write.h"

#include <climits>

namespace trasvelo::temario {

using namespace trasvelo::banks;

// Goes through all the files even when one is bad. The result starts as ExitOk and can only change
// to ExitRefused, so a good file after a bad one does not hide it.
int comprobar(const CommandRun& run) {
    CommandLine cl(QStringLiteral("comprobar"), QStringLiteral("comprobar ARCHIVO.pre…"),
                   QStringLiteral("Comprueba cada temario e informa de su número de preguntas, "
                                  "de una cola suelta\n(una longitud que no es múltiplo de 2400 "
                                  "bytes), de más de 32767 preguntas, de\npreguntas o respuestas "
                                  "en blanco y de bytes sin carácter en Windows-1252.\nSale con "
                                  "0 solo si todos están bien."),
                   {});
    if (const int code = cl.parse(run, 1, INT_MAX); code >= 0)
        return code;
    int result = ExitOk;
    for (const QString& path : cl.parser.positionalArguments()) {
        QByteArray bytes;
        // A file that cannot be read is told on the error output and skipped; what is found inside
        // a readable file goes to the standard output.
        if (const QString error = readWholeFile(path, bytes); !error.isEmpty()) {
            fail(run.err, QStringLiteral("no se puede leer %1: %2").arg(path, error));
            result = ExitRefused;
            continue;
        }
        const TopicReport report = checkTopic(bytes);
        // The count shown is the one the program works with: a file of 40000 records shows 32767
        // here, and the 40000 come in a problem line below.
        write(run.out, QStringLiteral("%1: %2%3\n")
                           .arg(path, questionCount(report.questions),
                                report.sound() ? QStringLiteral(", correcto") : QString()));
        for (const QString& problem : report.problems)
            write(run.out, QStringLiteral("  ") + problem + QLatin1Char('\n'));
        if (!report.sound())
            result = ExitRefused;
    }
    return result;
}

} // namespace trasvelo::temario
