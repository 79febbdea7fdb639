// The commands of trasvelo-temario and the general help made from them.
#include "companion/temario_commands.h"

#include "companion/command_line.h"
#include "companion/commands.h"
#include "companion/standard_streams.h"
#include "resources/version.h"

namespace trasvelo::temario {

namespace {

// One command of the program. Its texts are UTF-8, but `name` is compared as Latin-1 and so must
// stay ASCII. `run` receives the whole command line and returns the exit code, which runTemario
// passes on unchanged.
struct Command {
    const char* name;
    const char* synopsis; // as the general help lists it: the command and its arguments
    const char* summary;  // what it does, in a few words (a line break starts a new line)
    int (*run)(const CommandRun&);
};

// In the order the general help lists them. A new command joins with its file, its function
// in commands.h and one entry here.
const Command Commands[] = {
    {"comprobar", "comprobar ARCHIVO.pre…", "informa de los problemas de cada temario", comprobar},
    {"exportar", "exportar ARCHIVO.pre", "escribe las preguntas como CSV, GIFT, Aiken o Moodle XML",
     exportar},
    {"importar", "importar ARCHIVO NOMBRE",
     "crea el temario NOMBRE.pre desde un CSV o un banco de\npreguntas GIFT, Aiken o Moodle XML",
     importar},
    {"listar", "listar", "los temarios de la carpeta con sus preguntas", listar},
    {"estadisticas", "estadisticas [TEMARIO…]",
     "el estudio guardado en el historial: aciertos, días\nde estudio, las preguntas más "
     "falladas",
     estadisticas},
    {"repaso", "repaso [TEMARIO…]",
     "escribe «Repaso de hoy» con las preguntas que toca\nrepasar hoy según el historial", repaso},
    {"simulacro", "simulacro TEMARIO… --preguntas N",
     "escribe «Simulacro», un examen de N preguntas al\nazar de los temarios", simulacro},
    {"explicaciones", "explicaciones TEMARIO",
     "las explicaciones del profesor de cada pregunta;\npone o quita una desde un archivo",
     explicaciones},
    {"examen", "examen [AAAA-MM-DD TEMARIO…]",
     "anota un examen que prepara (su día y su temario),\no los lista", examen},
    {"ajustar", "ajustar", "ajusta el programador del repaso a sus respuestas", ajustar},
};

// Where the summaries of the general help begin.
constexpr int SummaryColumn = 29;

// Builds the list of commands from the table, so an entry added there appears in the help with no
// change here.
QString generalHelp() {
    QString help =
        QStringLiteral("Uso: trasvelo-temario ORDEN [opciones] …\n"
                       "\n"
                       "Comprueba, exporta e importa temarios (archivos .pre) de "
                       "Trasvelo, informa del estudio guardado en su historial,\ny escribe el "
                       "repaso de hoy y simulacros de examen.\n"
                       "\n"
                       "Órdenes:\n");
    for (const Command& c : Commands) {
        // Decoded before it is padded, so that a character such as «…» takes one column and not
        // its three bytes.
        QString line = QStringLiteral("  ") + QString::fromUtf8(c.synopsis);
        // A synopsis too long for the column still gets one space after it: «listar» is padded to
        // 29 characters, while the 34 of the «simulacro» line become 35 and its summary begins
        // further right.
        line = line.leftJustified(qMax<qsizetype>(SummaryColumn, line.size() + 1));
        const QString indent(SummaryColumn, QLatin1Char(' '));
        // Further lines of a summary are indented to the fixed column, even when a long synopsis
        // pushed the first one beyond it.
        help +=
            line +
            QString::fromUtf8(c.summary).replace(QLatin1Char('\n'), QLatin1Char('\n') + indent) +
            QLatin1Char('\n');
    }
    help += QStringLiteral(
        "\n"
        "«trasvelo-temario ORDEN --help» explica cada orden; «trasvelo-temario --version»\n"
        "escribe la versión.\n"
        "Códigos de salida: 0 bien, 1 problema encontrado, nada escrito o salida estándar\n"
        "no escrita, 2 orden mal escrita.\n");
    return help;
}

} // namespace

// Combines a command's exit code with the result of writing its output, an errno value such as
// DescriptorOutput::finish returns, with 0 for success. The failure is reported in either case,
// but it replaces the code only if that was ExitOk, so a command that had already failed keeps its
// own code.
int exitAfterOutput(int code, int outputErrno, QIODevice& err) {
    if (outputErrno == 0)
        return code;
    fail(err, outputFailure(outputErrno));
    return code == ExitOk ? ExitRefused : code;
}

// Runs the command named by the first argument after the program's name. Help and version that
// were asked for go to `out` with ExitOk; a missing or unknown command is reported on `err` with
// ExitUsage.
int runTemario(const QStringList& arguments, QIODevice& out, QIODevice& err,
               const std::function<QString()>& programFolder) {
    // value() gives an empty string when there is no such argument, which matches no command and
    // ends in the message for a missing one.
    const QString command = arguments.value(1);
    if (command == QLatin1String("-h") || command == QLatin1String("--help")) {
        write(out, generalHelp());
        return ExitOk;
    }
    if (command == QLatin1String("-v") || command == QLatin1String("--version")) {
        write(out, QStringLiteral("%1 (TRASVELO) %2\n").arg(Program, version::text()));
        return ExitOk;
    }
    // The name must match whole and in the same letter case; abbreviations are not accepted.
    // `programFolder` is handed over without being called, so the folder is worked out only if a
    // command asks for it.
    for (const Command& c : Commands) {
        if (command == QLatin1String(c.name))
            return c.run(CommandRun{arguments, out, err, programFolder});
    }
    if (command.isEmpty())
        fail(err, QStringLiteral("falta la orden"));
    else
        fail(err, QStringLiteral("orden desconocida: «%1»").arg(command));
    // After a mistake the help goes to `err`, so a report redirected from `out` to a file never
    // receives it.
    write(err, generalHelp());
    return ExitUsage;
}

} // namespace trasvelo::temario
