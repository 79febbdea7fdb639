/*
 * Turns the arguments into an answer that says whether to open the window, what to print and which
 * status to end with. A line that cannot be parsed is dealt with first, then help, version and the
 * number of files, so -h wins over -v and both win over two files. Nothing is printed here.
 */
#include "study_app/study_command_line.h"

#include "platform/qt_options.h"
#include "resources/version.h"

#include <QCommandLineParser>

namespace trasvelo::estudio {

namespace {

const QString Usage =
    QStringLiteral("Uso: trasvelo-estudio [-h | --help] [-v | --version] [ARCHIVO]");

StudyCommandLine wrong(const QString& problem) {
    StudyCommandLine answer;
    answer.runWindow = false;
    answer.exitCode = 2;
    answer.text = QStringLiteral("trasvelo-estudio: %1\n%2\n").arg(problem, Usage);
    return answer;
}

} // namespace

StudyCommandLine readStudyCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-help" is read as "--help" and not as the letters h, e, l and p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // An option counts after the file too: "banco.gift -v" shows the version.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Muestra la versión y termina."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Muestra esta ayuda y termina."));
    parser.addOption(version);
    parser.addOption(help);
    // Declared so that parse() accepts them; nothing below reads their values.
    addQtOptions(parser);
    // parse() only reports a failure, where process() would print a message and end the program
    // itself.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return wrong(QStringLiteral("a una opción le falta su valor"));
        // The parser gives the name without dashes, so the arguments are searched to show it as
        // typed: "-x" if that is there, else "--x".
        const QString& name = unknown.first();
        return wrong(QStringLiteral("opción desconocida: %1")
                         .arg(arguments.contains(QLatin1Char('-') + name)
                                  ? QStringLiteral("-") + name
                                  : QStringLiteral("--") + name));
    }
    StudyCommandLine answer;
    if (parser.isSet(help)) {
        answer.runWindow = false;
        answer.text =
            Usage + QStringLiteral("\n"
                                   "La ventana de estudio de TRASVELO: lo que toca repasar hoy, "
                                   "simulacros de examen\n"
                                   "con reloj, en blanco y penalización, el progreso del estudio "
                                   "y la importación de\n"
                                   "bancos de preguntas (CSV, GIFT, Aiken y Moodle XML).\n"
                                   "ARCHIVO es un banco que se abre en «Importar» para verlo "
                                   "antes de importarlo.\n"
                                   "\n"
                                   "Opciones:\n"
                                   "  -h, --help     Muestra esta ayuda y termina.\n"
                                   "  -v, --version  Muestra la versión y termina.\n");
        return answer;
    }
    if (parser.isSet(version)) {
        answer.runWindow = false;
        answer.text =
            QStringLiteral("TRASVELO, ventana de estudio, ") + version::text() + QLatin1Char('\n');
        return answer;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return wrong(
            QStringLiteral("se importa un banco cada vez, y se han nombrado %1").arg(files.size()));
    // value(0) is an empty text when no file is named, which stands for no bank.
    answer.bank = files.value(0);
    return answer;
}

} // namespace trasvelo::estudio
