/*
 * Turns the arguments of a command into checked values, and its results into messages. A command
 * builds a CommandLine with its options, calls parse, and goes on only if that returns -1; it then
 * reads single options through the public parser with the functions further down. Those that fill
 * a variable leave it alone when their option is absent, so the value the caller starts with is
 * the default. A bad value is reported on the error device before the function returns false or an
 * empty text, except by dayGiven, which hands the words back. Ending the command after such a
 * failure is up to the caller.
 */
#include "companion/command_line.h"

#include "banks/bank_format.h"

#include "platform/native_names.h"
#include "study/calendar.h"

#include <QFileInfo>

#include <algorithm>

namespace trasvelo::temario {

using namespace trasvelo::banks;

// The header declares this extern, and that is what lets other files link to it: a const at
// namespace level is otherwise private to its own file.
const QString Program = QStringLiteral("trasvelo-temario");

void write(QIODevice& to, const QString& text) {
    // A name that came with bytes that are not UTF-8 is written back with those bytes, as it
    // was typed.
    to.write(nativeName(text));
}

// Adds the program's name and the line end, so callers pass the bare text. It only writes: the
// caller must still return an exit code.
void fail(QIODevice& err, const QString& text) {
    write(err, Program + QStringLiteral(": ") + text + QLatin1Char('\n'));
}

QCommandLineOption folderOption(FolderHolds holds) {
    // The last branch takes whatever is not one of the first two, so a value added to FolderHolds
    // would get the text about explanations until it has a branch of its own.
    const QString what = holds == FolderHolds::Topics ? QStringLiteral("de los temarios")
                         : holds == FolderHolds::TopicsAndJournal
                             ? QStringLiteral("de los temarios y del historial")
                             : QStringLiteral("de los temarios y de las explicaciones");
    return QCommandLineOption(QStringLiteral("carpeta"),
                              QStringLiteral("Carpeta %1 (la del programa si no se da).").arg(what),
                              QStringLiteral("DIR"));
}

// The options are kept as well as handed to the parser, because help lists them again with their
// texts. The help option stays out of options_ and is added last in both places.
CommandLine::CommandLine(const QString& command, const QString& usage, const QString& description,
                         const QList<QCommandLineOption>& options)
    : command_(command), usage_(usage), description_(description), options_(options) {
    // Options may come after the file names, so in «importar a.csv Tema --añadir» the last word is
    // an option and not a third argument.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const QCommandLineOption& o : options_)
        parser.addOption(o);
    parser.addOption(helpOption_);
}

QString CommandLine::help() const {
    QString out = QStringLiteral("Uso: ") + Program + QLatin1Char(' ') + usage_ +
                  QStringLiteral("\n\n") + description_ + QStringLiteral("\n\nOpciones:\n");
    QList<QCommandLineOption> listed = options_;
    listed.append(helpOption_);
    for (const QCommandLineOption& o : listed) {
        QStringList names;
        // One letter takes one dash and a longer name two: the names «o» and «salida» with the
        // value SALIDA are listed as «-o, --salida SALIDA».
        for (const QString& name : o.names())
            names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        QString shown = names.join(QStringLiteral(", "));
        if (!o.valueName().isEmpty())
            shown += QLatin1Char(' ') + o.valueName();
        out += QStringLiteral("  %1\n      %2\n").arg(shown, o.description());
    }
    return out;
}

// Returns the code as well as saying the error, so a command can end with «return
// cl.usageError(...)».
int CommandLine::usageError(QIODevice& err, const QString& text) const {
    fail(err, text);
    write(err, QStringLiteral("«%1 %2 --help» explica la orden.\n").arg(Program, command_));
    return ExitUsage;
}

// The checks run in a fixed order: bad options first, then --help, then the number of arguments.
int CommandLine::parse(const CommandRun& run, int minPositional, int maxPositional) {
    QStringList args = run.arguments;
    // Works on a copy, so the arguments of the run stay whole. The list must hold at least the
    // program's name and the command, or there is no position 1 to remove.
    args.removeAt(1); // the command: the parser takes the program's name only
    // QCommandLineParser::parse reports failure by its result, whereas process would print its own
    // message and end the program. A failure with no unknown option is taken to be an option left
    // without its value.
    if (!parser.parse(args)) {
        const QStringList unknown = parser.unknownOptionNames();
        return usageError(
            run.err,
            unknown.isEmpty()
                ? QStringLiteral("falta el valor de una opción de «%1»").arg(command_)
                : QStringLiteral("opción desconocida de «%1»: %2").arg(command_, unknown.first()));
    }
    // Help comes before the count of arguments, so «exportar --help» works with no file named. An
    // unknown option beside --help is still an error, as it was caught above.
    if (parser.isSet(helpOption_)) {
        write(run.out, help());
        return ExitOk;
    }
    const qsizetype n = parser.positionalArguments().size();
    if (n < minPositional || n > maxPositional)
        return usageError(run.err, n < minPositional
                                       ? QStringLiteral("faltan argumentos de «%1»").arg(command_)
                                       : QStringLiteral("sobran argumentos en «%1»").arg(command_));
    // Exit codes start at 0, so a negative number cannot be mistaken for one.
    return -1;
}

// The lines go out without the program's name in front, unlike those of fail. Shortening the list
// and counting the rest is done by problemLines.
void listProblems(QIODevice& err, const QList<std::pair<QString, QString>>& problems, int notKept) {
    for (const QString& line : banks::problemLines(problems, notKept))
        write(err, line + QLatin1Char('\n'));
}

void sayNotes(QIODevice& out, QIODevice& err, const QList<Note>& notes) {
    for (const Note& n : notes) {
        // The kind decides the stream and the form: Notice gets the program's name in front, Line
        // goes out bare, Problems become a list, and Done is the one kind sent to `out`. Notes are
        // said in the order they come.
        switch (n.kind) {
        case Note::Notice:
            fail(err, n.text);
            break;
        case Note::Line:
            write(err, n.text + QLatin1Char('\n'));
            break;
        case Note::Problems:
            listProblems(err, n.problems, n.problemsNotKept);
            break;
        case Note::Done:
            write(out, n.text + QLatin1Char('\n'));
            break;
        }
    }
}

namespace {

// The separator named on the command line: ',' ';' or "tab"; 0 when it is none of them.
char separatorFrom(const QString& value) {
    if (value == QLatin1String(","))
        return ',';
    if (value == QLatin1String(";"))
        return ';';
    // A tab may be given as the word or as the character itself. Matching is exact, so «TAB» is
    // not accepted.
    if (value == QLatin1String("tab") || value == QLatin1String("\t"))
        return '\t';
    return 0;
}

QString folderWithSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

bool separatorGiven(const QCommandLineParser& parser, const QCommandLineOption& option,
                    QIODevice& err, char& separator) {
    if (!parser.isSet(option))
        return true;
    // The variable is overwritten before the check, so after a false return it holds 0 and the
    // caller's default is gone. The caller must stop there.
    separator = separatorFrom(parser.value(option));
    if (!separator) {
        fail(err, QStringLiteral("separador no válido: «%1» (use «,», «;» o «tab»)")
                      .arg(parser.value(option)));
        return false;
    }
    return true;
}

bool formatGiven(const QCommandLineParser& parser, const QCommandLineOption& option, QIODevice& err,
                 banks::BankFormat& format) {
    if (!parser.isSet(option))
        return true;
    if (!formatFromWord(parser.value(option), format)) {
        fail(err, QStringLiteral("formato no válido: «%1» (use %2)")
                      .arg(parser.value(option), formatWords()));
        return false;
    }
    return true;
}

bool numberGiven(const QCommandLineParser& parser, const QCommandLineOption& option, int minimum,
                 int maximum, QIODevice& err, int& value) {
    if (!parser.isSet(option))
        return true;
    const QString text = parser.value(option);
    bool ok = false;
    // toLongLong fails on text that is no number or is too large for 64 bits, but it accepts a
    // sign and surrounding spaces. The digits test refuses those, so «+5» and « 5» are errors
    // though they convert to 5. The empty text is tested apart because all_of is true for an empty
    // range.
    const qlonglong n = text.toLongLong(&ok);
    const bool digits = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!ok || !digits || n < minimum || n > maximum) {
        // Messages use the last of the option's names, so one declared as a letter and then a word
        // is shown by its word.
        fail(err, QStringLiteral("--%1 pide un número de %2 a %3, no «%4»")
                      .arg(option.names().constLast(), QString::number(minimum),
                           QString::number(maximum), text));
        return false;
    }
    // The cast loses nothing: n has just been checked against two int limits.
    value = int(n);
    return true;
}

QString dayGiven(const QCommandLineParser& parser, const QCommandLineOption& option, qint64& day) {
    if (!parser.isSet(option))
        return {};
    // Says nothing itself: the caller gets the words and decides how to report them. The day is
    // set only after a successful reading, so a bad value leaves it as it was.
    const std::optional<qint64> given = study::dayFrom(parser.value(option));
    if (!given)
        return QStringLiteral("--%1 pide un día como 2026-12-17, no «%2»")
            .arg(option.names().constLast(), parser.value(option));
    day = *given;
    return {};
}

QString topicFolder(const QCommandLineParser& parser, const QCommandLineOption& carpeta,
                    const CommandRun& run) {
    // programFolder is called only when --carpeta is absent, because the call itself can make and
    // fill the user's folder. The slash at the end lets callers join a file name straight on.
    const QString folder =
        folderWithSeparator(parser.isSet(carpeta) ? parser.value(carpeta) : run.programFolder());
    // Tested before the folder is looked up, so a name with such bytes gets its own explanation
    // and not the message that the folder does not exist.
    if (holdsForeignBytes(folder)) {
        fail(run.err, QStringLiteral("el nombre de la carpeta %1 no es UTF-8, y trasvelo-temario "
                                     "solo trabaja en carpetas cuyo nombre lo es; cámbiele el "
                                     "nombre")
                          .arg(folder));
        return QString();
    }
    // isDir is also false for a path that exists but is a plain file, so that case gets the same
    // message.
    if (!QFileInfo(folder).isDir()) {
        fail(run.err, QStringLiteral("no existe la carpeta %1").arg(folder));
        return QString();
    }
    return folder;
}

} // namespace trasvelo::temario
