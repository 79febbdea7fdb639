/*
 * Turns the argument list into an answer: whether to go on, what to print and the exit code. A
 * local parser reads the three options, and one chain of conditions takes the first that applies:
 * help, version, a named session, then a session without its name.
 */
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
    const QCommandLineOption session(QStringLiteral("sesion"),
                                     QStringLiteral("Empieza la sesión de preguntas del temario."),
                                     QStringLiteral("NOMBRE"));
    parser.addOption(version);
    parser.addOption(help);
    parser.addOption(session);
    // Unlike process(), parse() does not end the program on an option it does not know, so
    // -platform and the like pass through here.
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
            "  --sesion NOMBRE  Abre el programa y empieza la sesión de preguntas del\n"
            "                   temario NOMBRE (con .pre o sin él) de la carpeta del programa.\n"
            "  -h, --help       Muestra esta ayuda y termina.\n"
            "  -v, --version    Muestra la versión y termina.\n");
    } else if (parser.isSet(version)) {
        answer.runProgram = false;
        answer.text = QStringLiteral("TRASVELO ") + version::text() + QLatin1Char('\n');
    } else if (parser.isSet(session) && !parser.value(session).isEmpty()) {
        // runProgram keeps its default, true: "--sesion uno" goes on with the topic "uno".
        answer.sessionTopic = parser.value(session);
    } else if (parser.isSet(session) || arguments.mid(1).contains(QStringLiteral("--sesion"))) {
        // The option without its name (last on the line, or empty): nothing to start.
        answer.runProgram = false;
        // The search through the raw arguments, past the program name at index 0, catches a bare
        // --sesion however the parser reports it.
        answer.exitCode = 2;
        answer.text = QStringLiteral("trasvelo: --sesion pide el nombre de un temario\n");
    }
    return answer;
}

} // namespace trasvelo
