#include "help/command_line.h"

#include "help/version.h"

#include <QCommandLineParser>

namespace trasvelo {

CommandLineAnswer readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's own options reach the application after this look.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Muestra la versión y termina."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Muestra esta ayuda y termina."));
    parser.addOption(version);
    parser.addOption(help);
    parser.parse(arguments);

    CommandLineAnswer answer;
    if (parser.isSet(help)) {
        answer.runProgram = false;
        answer.text = QStringLiteral(
            "Uso: trasvelo [opción]\n"
            "TRASVELO, programa de estudio tipo exámenes. Sin opciones abre la ventana del "
            "programa.\n"
            "\n"
            "Opciones:\n"
            "  -h, --help     Muestra esta ayuda y termina.\n"
            "  -v, --version  Muestra la versión y termina.\n");
    } else if (parser.isSet(version)) {
        answer.runProgram = false;
        answer.text = QStringLiteral("TRASVELO ") + version::text() + QLatin1Char('\n');
    }
    return answer;
}

} // namespace trasvelo
