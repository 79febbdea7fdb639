#include "companion/temario_commands.h"

#include "authoring/authoring_rules.h"
#include "companion/csv_questions.h"
#include "companion/safe_write.h"
#include "companion/standard_streams.h"
#include "companion/topic_check.h"
#include "platform/file_system.h"
#include "platform/posix_file_system.h"
#include "topics/regpre.h"
#include "topics/topic_list.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace trasvelo::temario {
namespace {

const QString Program = QStringLiteral("trasvelo-temario");

// The most problems of a CSV file listed; the rest are counted.
constexpr int ProblemsListed = 50;

void write(QIODevice& to, const QString& text) {
    to.write(text.toUtf8());
}

void fail(QIODevice& err, const QString& text) {
    write(err, Program + QStringLiteral(": ") + text + QLatin1Char('\n'));
}

struct OptionHelp {
    QString names;
    QString text;
};

// One command's help, in Spanish: usage line, what it does, its options.
QString helpText(const QString& usage, const QString& description, QList<OptionHelp> options) {
    options.append({QStringLiteral("-h, --help"), QStringLiteral("Muestra esta ayuda.")});
    QString out = QStringLiteral("Uso: ") + Program + QLatin1Char(' ') + usage +
                  QStringLiteral("\n\n") + description + QStringLiteral("\n\nOpciones:\n");
    for (const OptionHelp& o : options)
        out += QStringLiteral("  %1\n      %2\n").arg(o.names, o.text);
    return out;
}

const QString GeneralHelp = QStringLiteral(
    "Uso: trasvelo-temario ORDEN [opciones] …\n"
    "\n"
    "Comprueba, exporta e importa temarios (archivos .pre) de Trasvelo.\n"
    "\n"
    "Órdenes:\n"
    "  comprobar ARCHIVO.pre…     informa de los problemas de cada temario\n"
    "  exportar ARCHIVO.pre       escribe las preguntas como CSV (UTF-8)\n"
    "  importar ENTRADA.csv NOMBRE  crea el temario NOMBRE.pre desde un CSV\n"
    "  listar                     los temarios de la carpeta con sus preguntas\n"
    "\n"
    "«trasvelo-temario ORDEN --help» explica cada orden.\n"
    "Códigos de salida: 0 bien, 1 problema encontrado, nada escrito o salida estándar\n"
    "no escrita, 2 orden mal escrita.\n");

// A command's parser with the Spanish help option; parse failures and --help are handled by
// `parseCommand`.
class CommandLine {
  public:
    CommandLine(const QString& command, const QString& help) : command_(command), help_(help) {
        parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
        parser.addOption(helpOption_);
    }

    QCommandLineParser parser;

    // Parses the arguments after the command. Returns -1 to go on, or the exit code.
    int parse(const QStringList& arguments, QIODevice& out, QIODevice& err, int minPositional,
              int maxPositional) {
        QStringList args = arguments;
        args.removeAt(1); // the command: the parser takes the program's name only
        if (!parser.parse(args)) {
            const QStringList unknown = parser.unknownOptionNames();
            fail(err, unknown.isEmpty()
                          ? QStringLiteral("falta el valor de una opción de «%1»").arg(command_)
                          : QStringLiteral("opción desconocida de «%1»: %2")
                                .arg(command_, unknown.first()));
            write(err, QStringLiteral("«%1 %2 --help» explica la orden.\n").arg(Program, command_));
            return ExitUsage;
        }
        if (parser.isSet(helpOption_)) {
            write(out, help_);
            return ExitOk;
        }
        const qsizetype n = parser.positionalArguments().size();
        if (n < minPositional || n > maxPositional) {
            fail(err, n < minPositional
                          ? QStringLiteral("faltan argumentos de «%1»").arg(command_)
                          : QStringLiteral("sobran argumentos en «%1»").arg(command_));
            write(err, QStringLiteral("«%1 %2 --help» explica la orden.\n").arg(Program, command_));
            return ExitUsage;
        }
        return -1;
    }

  private:
    QString command_;
    QString help_;
    QCommandLineOption helpOption_{{QStringLiteral("h"), QStringLiteral("help")}};
};

// The separator named on the command line: ',' ';' or "tab"; 0 when it is none of them.
char separatorFrom(const QString& value) {
    if (value == QLatin1String(","))
        return ',';
    if (value == QLatin1String(";"))
        return ';';
    if (value == QLatin1String("tab") || value == QLatin1String("\t"))
        return '\t';
    return 0;
}

// Reads --separador into `separator` when it is given; false after saying so when it names
// no separator.
bool separatorGiven(const QCommandLineParser& parser, const QCommandLineOption& option,
                    QIODevice& err, char& separator) {
    if (!parser.isSet(option))
        return true;
    separator = separatorFrom(parser.value(option));
    if (!separator) {
        fail(err, QStringLiteral("separador no válido: «%1» (use «,», «;» o «tab»)")
                      .arg(parser.value(option)));
        return false;
    }
    return true;
}

QString separatorName(char separator) {
    return separator == '\t' ? QStringLiteral("tab") : QString(QLatin1Char(separator));
}

// A cell as one short line of a report: line breaks as spaces, cut after 40 characters.
QString shownCell(QString text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    text.replace(breaks, QStringLiteral(" "));
    constexpr int Shown = 40;
    if (text.size() > Shown) {
        const int cut = text.at(Shown - 1).isHighSurrogate() ? Shown - 1 : Shown;
        text = text.left(cut) + QStringLiteral("…");
    }
    return QStringLiteral("«%1»").arg(text);
}

// What was made of the first row that is not blank: the header, or the first question.
QString firstRowNotice(const QString& input, const CsvQuestions& questions) {
    const QString start =
        QStringLiteral("%1: separador «%2»; ").arg(input, separatorName(questions.separator));
    if (!questions.header)
        return start + QStringLiteral("sin cabecera: la línea %1 ya es la primera pregunta: %2")
                           .arg(questions.firstRowLine)
                           .arg(shownCell(questions.firstRow.value(0)));
    QStringList cells;
    for (const QString& cell : questions.firstRow)
        cells.append(shownCell(cell));
    return start + QStringLiteral("la línea %1 es la cabecera y no se importa: %2")
                       .arg(questions.firstRowLine)
                       .arg(cells.join(QStringLiteral(", ")));
}

QString folderWithSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The folder of the topics: the one --carpeta names, else the program's, ending in the
// separator. "" after saying so when it is not a folder.
QString topicFolder(const QCommandLineParser& parser, const QCommandLineOption& folderOption,
                    const QString& programFolder, QIODevice& err) {
    const QString folder = folderWithSeparator(
        parser.isSet(folderOption) ? parser.value(folderOption) : programFolder);
    if (!QFileInfo(folder).isDir()) {
        fail(err, QStringLiteral("no existe la carpeta %1").arg(folder));
        return QString();
    }
    return folder;
}

// --- comprobar --------------------------------------------------------------------------

int comprobar(const QStringList& arguments, QIODevice& out, QIODevice& err) {
    CommandLine cl(
        QStringLiteral("comprobar"),
        helpText(QStringLiteral("comprobar ARCHIVO.pre…"),
                 QStringLiteral("Comprueba cada temario e informa de su número de preguntas, de "
                                "una cola suelta\n(una longitud que no es múltiplo de 2400 "
                                "bytes), de más de 32767 preguntas, de\npreguntas o respuestas "
                                "en blanco y de bytes sin carácter en Windows-1252.\nSale con 0 "
                                "solo si todos están bien."),
                 {}));
    if (const int code = cl.parse(arguments, out, err, 1, INT_MAX); code >= 0)
        return code;
    int result = ExitOk;
    for (const QString& path : cl.parser.positionalArguments()) {
        QByteArray bytes;
        if (const QString error = readWholeFile(path, bytes); !error.isEmpty()) {
            fail(err, QStringLiteral("no se puede leer %1: %2").arg(path, error));
            result = ExitRefused;
            continue;
        }
        const TopicReport report = checkTopic(bytes);
        write(out, QStringLiteral("%1: %2%3\n")
                       .arg(path, questionCount(report.questions),
                            report.sound() ? QStringLiteral(", correcto") : QString()));
        for (const QString& problem : report.problems)
            write(out, QStringLiteral("  ") + problem + QLatin1Char('\n'));
        if (!report.sound())
            result = ExitRefused;
    }
    return result;
}

// --- exportar ---------------------------------------------------------------------------

int exportar(const QStringList& arguments, QIODevice& out, QIODevice& err) {
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("salida")}, QString(),
                                    QStringLiteral("SALIDA.csv"));
    const QCommandLineOption separatorOption(QStringLiteral("separador"), QString(),
                                             QStringLiteral("C"));
    CommandLine cl(
        QStringLiteral("exportar"),
        helpText(QStringLiteral("exportar ARCHIVO.pre [-o SALIDA.csv] [--separador C]"),
                 QStringLiteral(
                     "Escribe las preguntas del temario como CSV (RFC 4180, UTF-8 con marca de "
                     "orden de\nbytes) con la fila de cabecera "
                     "pregunta,correcta,incorrecta1,incorrecta2 y una fila\npor pregunta, en su "
                     "orden. Quita los espacios de relleno del final de cada campo;\nun salto "
                     "de línea queda dentro de la celda entre comillas.\nSin -o, lo escribe en "
                     "la salida estándar. Nunca sobrescribe un archivo que ya existe."),
                 {{QStringLiteral("-o, --salida SALIDA.csv"),
                   QStringLiteral("El archivo CSV que se crea.")},
                  {QStringLiteral("--separador C"),
                   QStringLiteral("Separador de campos: «,» (el de siempre), «;» o «tab».")}}));
    cl.parser.addOption(output);
    cl.parser.addOption(separatorOption);
    if (const int code = cl.parse(arguments, out, err, 1, 1); code >= 0)
        return code;
    char separator = ',';
    if (!separatorGiven(cl.parser, separatorOption, err, separator))
        return ExitUsage;
    const QString path = cl.parser.positionalArguments().first();
    QByteArray topic;
    if (const QString error = readWholeFile(path, topic); !error.isEmpty()) {
        fail(err, QStringLiteral("no se puede leer %1: %2").arg(path, error));
        return ExitRefused;
    }
    const qint64 wholeRecords = topic.size() / RegPre::RecordLength;
    const int strayBytes = int(topic.size() % RegPre::RecordLength);
    const int questions = int(qMin<qint64>(wholeRecords, MaxQuestionsInFile));
    if (strayBytes > 0)
        fail(err, QStringLiteral("aviso: %1 tiene una cola suelta de %2 bytes, que no se exporta")
                      .arg(path)
                      .arg(strayBytes));
    if (wholeRecords > MaxQuestionsInFile)
        fail(err, QStringLiteral("aviso: %1 tiene %2; solo se exportan las %3 primeras")
                      .arg(path, questionCount(wholeRecords))
                      .arg(MaxQuestionsInFile));
    const QByteArray csv = writeQuestionsCsv(topic, separator);
    if (!cl.parser.isSet(output)) {
        out.write(csv);
        return ExitOk;
    }
    const QString target = cl.parser.value(output);
    if (const QString error = writeNewFile(target, csv); !error.isEmpty()) {
        fail(err, QStringLiteral("no se escribe %1: %2").arg(target, error));
        return ExitRefused;
    }
    write(out,
          QStringLiteral("%1: %2 exportadas a %3\n").arg(path, questionCount(questions), target));
    return ExitOk;
}

// The captions of the main window's boxes that a header may hold, for the help.
QString captionList() {
    QStringList captions;
    for (int column = 0; column < 4; ++column)
        captions.append(headerWords(column).value(1));
    return captions.join(QStringLiteral(", "));
}

// --- importar ---------------------------------------------------------------------------

int importar(const QStringList& arguments, QIODevice& out, QIODevice& err,
             const QString& programFolder) {
    const QCommandLineOption folderOption(QStringLiteral("carpeta"), QString(),
                                          QStringLiteral("DIR"));
    const QCommandLineOption addOption(
        QStringList{QStringLiteral("añadir"), QStringLiteral("anadir")});
    const QCommandLineOption separatorOption(QStringLiteral("separador"), QString(),
                                             QStringLiteral("C"));
    CommandLine cl(
        QStringLiteral("importar"),
        helpText(
            QStringLiteral(
                "importar ENTRADA.csv NOMBRE [--carpeta DIR] [--añadir] [--separador C]"),
            QStringLiteral(
                "Crea el temario NOMBRE.pre con las preguntas de un archivo CSV: cuatro campos "
                "por\nfila (pregunta, correcta, incorrecta1, incorrecta2), en UTF-8 o en "
                "Windows-1252,\nseparados por comas o por puntos y comas: el separador es el "
                "que da sus cuatro\ncampos a todas las filas (así «2,5» sigue siendo un "
                "número); si lo dan los dos, o\nninguno, no se escribe nada y --separador lo "
                "indica.\nUna primera fila con esas cuatro palabras, o con los rótulos de la "
                "ventana principal\n(%1),\ncon su número o sin él, es la cabecera y se salta; "
                "la salida de errores dice\nqué fila se ha tomado como cabecera, o que no hay "
                "ninguna.\nEl nombre "
                "sigue la regla de un temario nuevo del programa: de 1 a 40 letras\n(A-Z, "
                "a-z, ñ, Ñ) y espacios.\n"
                "Se comprueban todas las filas antes de escribir: con una sola fila mal no se "
                "escribe\nnada. Un temario que ya existe nunca se reemplaza.")
                .arg(captionList()),
            {{QStringLiteral("--carpeta DIR"),
              QStringLiteral("Carpeta de los temarios (la del programa si no se da).")},
             {QStringLiteral("--añadir, --anadir"),
              QStringLiteral("Añade las preguntas al final del temario si ya existe, hasta %1 "
                             "en total.")
                  .arg(MaxPreguntas)},
             {QStringLiteral("--separador C"),
              QStringLiteral("Separador de campos: «,», «;» o «tab» (si no se da, el de «,» y "
                             "«;» que da\n      cuatro campos a cada fila).")}}));
    cl.parser.addOption(folderOption);
    cl.parser.addOption(addOption);
    cl.parser.addOption(separatorOption);
    if (const int code = cl.parse(arguments, out, err, 2, 2); code >= 0)
        return code;
    const QString input = cl.parser.positionalArguments().at(0);
    const QString typedName = cl.parser.positionalArguments().at(1);
    const bool adding = cl.parser.isSet(addOption);

    char separator = 0;
    if (!separatorGiven(cl.parser, separatorOption, err, separator))
        return ExitUsage;
    // The same rule as a topic named in the main window.
    const QString name = topicNameFrom(typedName);
    if (name.isEmpty()) {
        fail(err, QStringLiteral("nombre de temario no válido: «%1»; se admiten de 1 a %2 letras "
                                 "(A-Z, a-z, ñ, Ñ) y espacios, sin «.pre»")
                      .arg(typedName)
                      .arg(MaxNombreTemario));
        return ExitUsage;
    }
    const QString folder = topicFolder(cl.parser, folderOption, programFolder, err);
    if (folder.isEmpty())
        return ExitRefused;

    QByteArray csv;
    if (const QString error = readWholeFile(input, csv); !error.isEmpty()) {
        fail(err, QStringLiteral("no se puede leer %1: %2").arg(input, error));
        return ExitRefused;
    }
    const CsvQuestions questions = readQuestionsCsv(csv, separator);
    if (questions.choice == SeparatorChoice::Ambiguous) {
        fail(err, QStringLiteral("%1: cada fila tiene 4 campos tanto con «,» como con «;»; "
                                 "indique el separador con --separador «,» o --separador «;»")
                      .arg(input));
        fail(err, QStringLiteral("no se ha escrito nada"));
        return ExitRefused;
    }
    if (questions.choice != SeparatorChoice::Unclear && questions.firstRowLine > 0)
        fail(err, firstRowNotice(input, questions));
    if (!questions.problems.isEmpty()) {
        for (int i = 0; i < questions.problems.size() && i < ProblemsListed; ++i) {
            const CsvProblem& p = questions.problems.at(i);
            write(err, QStringLiteral("%1, línea %2, columna %3: %4\n")
                           .arg(input)
                           .arg(p.line)
                           .arg(p.column)
                           .arg(p.text));
        }
        if (questions.problems.size() > ProblemsListed)
            write(err, QStringLiteral("… y %1 problemas más\n")
                           .arg(questions.problems.size() - ProblemsListed));
        if (questions.choice == SeparatorChoice::Unclear)
            fail(err, QStringLiteral("%1: ni con «,» ni con «;» tiene cada fila 4 campos; arriba, "
                                     "las filas leídas con «%2»; indique el separador con "
                                     "--separador («,», «;» o «tab»)")
                          .arg(input, separatorName(questions.separator)));
        fail(err, QStringLiteral("no se ha escrito nada"));
        return ExitRefused;
    }
    if (questions.count == 0) {
        fail(err, QStringLiteral("%1 no tiene preguntas; no se ha escrito nada").arg(input));
        return ExitRefused;
    }

    PosixFileSystem files;
    const QString fileName = topicFileName(name);
    const QString stored = storedName(files, folder, fileName);
    QString written = stored.isEmpty() ? fileName : stored;
    const int limit = adding ? MaxPreguntas : MaxQuestionsInFile;
    int before = 0;
    QString error;
    if (stored.isEmpty()) {
        if (questions.count > limit) {
            fail(err, QStringLiteral("%1 tiene %2 y con --añadir caben %3; no se ha escrito nada")
                          .arg(input, questionCount(questions.count))
                          .arg(limit));
            return ExitRefused;
        }
        error = writeNewFile(folder + fileName, questions.records);
    } else if (!adding) {
        fail(err, QStringLiteral("ya existe el temario %1 y no se reemplaza; --añadir pone las "
                                 "preguntas a continuación de las suyas")
                      .arg(stored));
        return ExitRefused;
    } else {
        // The file itself, also when the topic is a link to it.
        const QString path = QFileInfo(folder + stored).canonicalFilePath();
        QByteArray old;
        FileVersion read;
        if (const QString readError = readWholeFile(path, old, &read); !readError.isEmpty()) {
            fail(err, QStringLiteral("no se puede leer %1: %2").arg(stored, readError));
            return ExitRefused;
        }
        before = int(qMin<qsizetype>(old.size() / RegPre::RecordLength, MaxQuestionsInFile));
        if (before + questions.count > limit) {
            fail(err, QStringLiteral("%1 tiene %2; con %3 más pasaría de %4; no se ha escrito nada")
                          .arg(stored, questionCount(before), QString::number(questions.count))
                          .arg(limit));
            return ExitRefused;
        }
        // A stray tail after the last whole record is dropped: the next record goes there,
        // as when the program saves a question.
        error = replaceFile(
            path, old.left(qsizetype(before) * RegPre::RecordLength) + questions.records, read);
    }
    if (!error.isEmpty()) {
        fail(err, QStringLiteral("no se ha escrito %1: %2").arg(written, error));
        return ExitRefused;
    }
    write(out, QStringLiteral("%1: %2 %3; tiene %4\n")
                   .arg(written, questionCount(questions.count),
                        questions.count == 1 ? QStringLiteral("importada")
                                             : QStringLiteral("importadas"),
                        questionCount(before + questions.count)));
    return ExitOk;
}

// --- listar -----------------------------------------------------------------------------

int listar(const QStringList& arguments, QIODevice& out, QIODevice& err,
           const QString& programFolder) {
    const QCommandLineOption folderOption(QStringLiteral("carpeta"), QString(),
                                          QStringLiteral("DIR"));
    CommandLine cl(QStringLiteral("listar"),
                   helpText(QStringLiteral("listar [--carpeta DIR]"),
                            QStringLiteral("Lista los temarios de la carpeta con su número de "
                                           "preguntas, en el orden de la\nventana que los elige."),
                            {{QStringLiteral("--carpeta DIR"),
                              QStringLiteral("Carpeta de los temarios (la del programa si no se "
                                             "da).")}}));
    cl.parser.addOption(folderOption);
    if (const int code = cl.parse(arguments, out, err, 0, 0); code >= 0)
        return code;
    const QString folder = topicFolder(cl.parser, folderOption, programFolder, err);
    if (folder.isEmpty())
        return ExitRefused;
    PosixFileSystem files;
    for (const QString& name : topicFileNames(files, folder)) {
        const qint64 records = QFileInfo(folder + name).size() / RegPre::RecordLength;
        write(out, QStringLiteral("%1: %2\n")
                       .arg(name, questionCount(qMin<qint64>(records, MaxQuestionsInFile))));
    }
    return ExitOk;
}

} // namespace

int exitAfterOutput(int code, int outputErrno, QIODevice& err) {
    if (outputErrno == 0)
        return code;
    fail(err, outputFailure(outputErrno));
    return code == ExitOk ? ExitRefused : code;
}

int runTemario(const QStringList& arguments, QIODevice& out, QIODevice& err,
               const QString& programFolder) {
    const QString command = arguments.value(1);
    if (command == QLatin1String("-h") || command == QLatin1String("--help")) {
        write(out, GeneralHelp);
        return ExitOk;
    }
    if (command == QLatin1String("comprobar"))
        return comprobar(arguments, out, err);
    if (command == QLatin1String("exportar"))
        return exportar(arguments, out, err);
    if (command == QLatin1String("importar"))
        return importar(arguments, out, err, programFolder);
    if (command == QLatin1String("listar"))
        return listar(arguments, out, err, programFolder);
    if (command.isEmpty())
        fail(err, QStringLiteral("falta la orden"));
    else
        fail(err, QStringLiteral("orden desconocida: «%1»").arg(command));
    write(err, GeneralHelp);
    return ExitUsage;
}

} // namespace trasvelo::temario
