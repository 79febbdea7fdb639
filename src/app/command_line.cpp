/*
 * Turns the argument list into a CommandLineAnswer, which says either to run the program, with
 * topic files and perhaps a session topic, or to show a text and end. Nothing is printed and the
 * process is not ended here; acting on the answer is left to the caller. A command line that
 * cannot be accepted goes through one helper, which adds the usage line that the help text also
 * starts with.
 */
#include "app/command_line.h"

#include "platform/qt_options.h"
#include "resources/version.h"

#include <QCommandLineParser>

namespace trasvelo {
namespace {

const QString Program = QStringLiteral("trasvelo");

// Exit code 2 marks a usage error; the problem comes first, then the usage on its own line.
CommandLineAnswer wrongCommandLine(const QString& problem) {
    CommandLineAnswer answer;
    answer.runProgram = false;
    answer.exitCode = 2;
    answer.text = Program + QStringLiteral(": ") + problem + QLatin1Char('\n') + usageLine() +
                  QLatin1Char('\n');
    return answer;
}

} // namespace

// Carries no final line break: both users add their own.
QString usageLine() {
    return QStringLiteral(
        "Uso: trasvelo [-h | --help] [-v | --version] [--sesion NOMBRE] [ARCHIVO.pre...]");
}

// The first element must be the program's name, since QCommandLineParser skips it.
CommandLineAnswer readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // One dash or two, as Qt's own options are written (-platform, -style=fusion).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Lets "tema.pre --sesion X" work as well as the reverse order; a file name starting with a
    // dash needs "--" before it.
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
    addQtOptions(parser);

    // parse() only reports failure, whereas process() would print and exit by itself. Errors win
    // over help: "-h --foo" is refused.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            // Unknown names come back without dashes, so the arguments are searched to repeat what
            // was typed: "-foo" is shown as "-foo", "--foo=1" as "--foo".
            const QString written = arguments.contains(QLatin1Char('-') + name)
                                        ? QStringLiteral("-") + name
                                        : QStringLiteral("--") + name;
            return wrongCommandLine(QStringLiteral("opción desconocida: %1").arg(written));
        }
        return wrongCommandLine(QStringLiteral("a una opción le falta su valor"));
    }

    CommandLineAnswer answer;
    // Help wins over version, and both over a session or files, which are then ignored.
    if (parser.isSet(help)) {
        answer.runProgram = false;
        answer.text =
            usageLine() + QStringLiteral("\n"
                                         "TRASVELO, programa de estudio tipo exámenes. Abre la "
                                         "ventana del programa.\n"
                                         "Cada ARCHIVO.pre nombrado es un temario que se añade "
                                         "a sus temarios con su nombre, sin\n"
                                         "sustituir nunca un temario del mismo nombre.\n"
                                         "\n"
                                         "Opciones:\n"
                                         "  --sesion NOMBRE  Abre el programa y empieza la sesión "
                                         "de preguntas del temario\n"
                                         "                   NOMBRE (con .pre o sin él) de la "
                                         "carpeta del programa.\n"
                                         "  -h, --help       Muestra esta ayuda y termina.\n"
                                         "  -v, --version    Muestra la versión y termina.\n");
    } else if (parser.isSet(version)) {
        answer.runProgram = false;
        answer.text = QStringLiteral("TRASVELO ") + version::text() + QLatin1Char('\n');
    } else if (parser.isSet(session) && parser.value(session).isEmpty()) {
        // "--sesion=" parses correctly with an empty value, so it has to be caught here.
        return wrongCommandLine(QStringLiteral("--sesion pide el nombre de un temario"));
    } else {
        // File names are passed on unchecked, and may accompany a session. If --sesion is
        // repeated, value() gives the last one.
        answer.files = parser.positionalArguments();
        if (parser.isSet(session))
            answer.sessionTopic = parser.value(session);
    }
    return answer;
}

} // namespace trasvelo
