#include "companion/temario_commands.h"

#include "authoring/authoring_rules.h"
#include "companion/csv_questions.h"
#include "companion/field_text.h"
#include "companion/question_bank.h"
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
#include <QHash>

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
    "  exportar ARCHIVO.pre       escribe las preguntas como CSV, GIFT, Aiken o Moodle XML\n"
    "  importar ARCHIVO NOMBRE    crea el temario NOMBRE.pre desde un CSV o un banco de\n"
    "                             preguntas GIFT, Aiken o Moodle XML\n"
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

// What was made of the first row that is not blank: the header, or the first question.
QString firstRowNotice(const QString& input, const CsvQuestions& questions) {
    const QString start =
        QStringLiteral("%1: separador «%2»; ").arg(input, separatorName(questions.separator));
    if (!questions.header)
        return start + QStringLiteral("sin cabecera: la línea %1 ya es la primera pregunta: %2")
                           .arg(questions.firstRowLine)
                           .arg(quoted(questions.firstRow.value(0)));
    QStringList cells;
    for (const QString& cell : questions.firstRow)
        cells.append(quoted(cell));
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

const QString FormatWords = QStringLiteral("csv, gift, aiken o moodle-xml");

// Reads --formato into `format` when it is given; false after saying so when it names none.
bool formatGiven(const QCommandLineParser& parser, const QCommandLineOption& option, QIODevice& err,
                 BankFormat& format) {
    if (!parser.isSet(option))
        return true;
    if (!formatFromWord(parser.value(option), format)) {
        fail(err, QStringLiteral("formato no válido: «%1» (use %2)")
                      .arg(parser.value(option), FormatWords));
        return false;
    }
    return true;
}

// Lists the problems (the first ProblemsListed, then their count), each after its place.
void listProblems(QIODevice& err, const QList<std::pair<QString, QString>>& problems) {
    for (qsizetype i = 0; i < problems.size() && i < ProblemsListed; ++i)
        write(err, QStringLiteral("%1: %2\n").arg(problems.at(i).first, problems.at(i).second));
    if (problems.size() > ProblemsListed)
        write(err, QStringLiteral("… y %1 problemas más\n")
                       .arg(QString::number(problems.size() - ProblemsListed)));
}

int exportar(const QStringList& arguments, QIODevice& out, QIODevice& err) {
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("salida")}, QString(),
                                    QStringLiteral("SALIDA"));
    const QCommandLineOption separatorOption(QStringLiteral("separador"), QString(),
                                             QStringLiteral("C"));
    const QCommandLineOption formatOption(QStringLiteral("formato"), QString(),
                                          QStringLiteral("F"));
    const QCommandLineOption joinOption(QStringLiteral("unir-lineas"));
    CommandLine cl(
        QStringLiteral("exportar"),
        helpText(
            QStringLiteral("exportar ARCHIVO.pre [-o SALIDA] [--formato F] [--separador C] "
                           "[--unir-lineas]"),
            QStringLiteral(
                "Escribe las preguntas del temario, en su orden, en uno de estos formatos:\n"
                "  csv         CSV (RFC 4180, UTF-8 con marca de orden de bytes) con la fila "
                "de\n              cabecera pregunta,correcta,incorrecta1,incorrecta2; un salto "
                "de\n              línea queda dentro de la celda entre comillas (el de "
                "siempre).\n"
                "  gift        GIFT: [plain], la correcta con «=» y las incorrectas con «~»,\n"
                "              los caracteres ~ = # { } : escapados y los saltos como \\n.\n"
                "  aiken       Aiken: las opciones A (la correcta), B y C y «ANSWER: A».\n"
                "  moodle-xml  Moodle XML: «multichoice» de una sola respuesta, textos en\n"
                "              plain_text, fracciones 100 y 0.\n"
                "Quita los espacios de relleno del final de cada campo. Las preguntas se leen\n"
                "igual al importarlas; si un texto no cabe en el formato (una respuesta en "
                "blanco,\nun espacio al principio en GIFT o Aiken, un salto de línea en Aiken…), "
                "no se\nescribe nada y se dice qué pregunta y por qué.\n"
                "Sin -o, lo escribe en la salida estándar. Nunca sobrescribe un archivo que ya\n"
                "existe."),
            {{QStringLiteral("-o, --salida SALIDA"), QStringLiteral("El archivo que se crea.")},
             {QStringLiteral("--formato F"),
              QStringLiteral("csv (si no se da), gift, aiken o moodle-xml.")},
             {QStringLiteral("--separador C"),
              QStringLiteral("Separador de campos del CSV: «,» (el de siempre), «;» o «tab».")},
             {QStringLiteral("--unir-lineas"),
              QStringLiteral("Aiken: cambia cada salto de línea por un espacio (Aiken no los "
                             "admite),\n      y dice en qué preguntas.")}}));
    cl.parser.addOption(output);
    cl.parser.addOption(separatorOption);
    cl.parser.addOption(formatOption);
    cl.parser.addOption(joinOption);
    if (const int code = cl.parse(arguments, out, err, 1, 1); code >= 0)
        return code;
    char separator = ',';
    if (!separatorGiven(cl.parser, separatorOption, err, separator))
        return ExitUsage;
    BankFormat format = BankFormat::Csv;
    if (!formatGiven(cl.parser, formatOption, err, format))
        return ExitUsage;
    if (cl.parser.isSet(separatorOption) && format != BankFormat::Csv) {
        fail(err, QStringLiteral("--separador solo vale para el formato csv"));
        return ExitUsage;
    }
    const bool joinLines = cl.parser.isSet(joinOption);
    if (joinLines && format != BankFormat::Aiken) {
        fail(err, QStringLiteral("--unir-lineas solo vale para el formato aiken"));
        return ExitUsage;
    }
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
                      .arg(path, QString::number(strayBytes)));
    if (wholeRecords > MaxQuestionsInFile)
        fail(err, QStringLiteral("aviso: %1 tiene %2; solo se exportan las %3 primeras")
                      .arg(path, questionCount(wholeRecords), QString::number(MaxQuestionsInFile)));
    QByteArray bytes;
    if (format == BankFormat::Csv) {
        bytes = writeQuestionsCsv(topic, separator);
    } else {
        QList<TopicTexts> texts = topicTexts(topic);
        QList<std::pair<QString, QString>> problems;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString where =
                QStringLiteral("%1, pregunta %2").arg(path, QString::number(i + 1));
            if (joinLines) {
                bool joined = false;
                texts[i] = joinedLines(texts.at(i), &joined);
                if (joined)
                    write(err, QStringLiteral("%1: sus saltos de línea se cambian por espacios "
                                              "(--unir-lineas)\n")
                                   .arg(where));
            }
            for (const QString& problem : exportProblems(texts.at(i), format, joinLines))
                problems.append({where, problem});
        }
        if (!problems.isEmpty()) {
            listProblems(err, problems);
            fail(err, QStringLiteral("no se ha escrito nada"));
            return ExitRefused;
        }
        bytes = writeBank(format, texts);
    }
    if (!cl.parser.isSet(output)) {
        out.write(bytes);
        return ExitOk;
    }
    const QString target = cl.parser.value(output);
    if (const QString error = writeNewFile(target, bytes); !error.isEmpty()) {
        fail(err, QStringLiteral("no se escribe %1: %2").arg(target, error));
        return ExitRefused;
    }
    write(out, QStringLiteral("%1: %2 %3 a %4\n")
                   .arg(path, questionCount(questions),
                        questions == 1 ? QStringLiteral("exportada") : QStringLiteral("exportadas"),
                        target));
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

// "Historia.pre: 3 preguntas importadas; tiene 10 preguntas".
QString importedLine(const QString& written, int count, int total) {
    return QStringLiteral("%1: %2 %3; tiene %4\n")
        .arg(written, questionCount(count),
             count == 1 ? QStringLiteral("importada") : QStringLiteral("importadas"),
             questionCount(total));
}

// The questions a file gives to one topic.
struct NewTopic {
    QString name; // as the rule makes it
    QByteArray records;
    int count = 0;
};

// Writes the questions into the one topic `name` of `folder`: a new file, or with `adding`
// the old one extended. The exit code; the outcome said on `out` or `err`.
int writeOneTopic(const QString& folder, const NewTopic& topic, bool adding, const QString& input,
                  QIODevice& out, QIODevice& err) {
    PosixFileSystem files;
    const QString fileName = topicFileName(topic.name);
    const QString stored = storedName(files, folder, fileName);
    const QString written = stored.isEmpty() ? fileName : stored;
    const int limit = adding ? MaxPreguntas : MaxQuestionsInFile;
    int before = 0;
    QString error;
    if (stored.isEmpty()) {
        if (topic.count > limit) {
            fail(err, QStringLiteral("%1 tiene %2 y con --añadir caben %3; no se ha escrito nada")
                          .arg(input, questionCount(topic.count), QString::number(limit)));
            return ExitRefused;
        }
        error = writeNewFile(folder + fileName, topic.records);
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
        if (before + topic.count > limit) {
            fail(err, QStringLiteral("%1 tiene %2; con %3 más pasaría de %4; no se ha escrito nada")
                          .arg(stored, questionCount(before), QString::number(topic.count),
                               QString::number(limit)));
            return ExitRefused;
        }
        // A stray tail after the last whole record is dropped: the next record goes there,
        // as when the program saves a question.
        error = replaceFile(
            path, old.left(qsizetype(before) * RegPre::RecordLength) + topic.records, read);
    }
    if (!error.isEmpty()) {
        fail(err, QStringLiteral("no se ha escrito %1: %2").arg(written, error));
        return ExitRefused;
    }
    write(out, importedLine(written, topic.count, before + topic.count));
    return ExitOk;
}

// Writes one new topic per category; none may exist. When one cannot be written, those
// already made are removed again.
int writeNewTopics(const QString& folder, const QList<NewTopic>& topics, QIODevice& out,
                   QIODevice& err) {
    QStringList made;
    QStringList lines;
    for (const NewTopic& topic : topics) {
        const QString fileName = topicFileName(topic.name);
        if (const QString error = writeNewFile(folder + fileName, topic.records);
            !error.isEmpty()) {
            for (const QString& m : made)
                QFile::remove(folder + m);
            fail(err, QStringLiteral("no se ha escrito %1: %2").arg(fileName, error));
            if (!made.isEmpty())
                fail(err, QStringLiteral("se han quitado los temarios ya escritos: %1")
                              .arg(made.join(QStringLiteral(", "))));
            fail(err, QStringLiteral("no se ha escrito nada"));
            return ExitRefused;
        }
        made.append(fileName);
        lines.append(importedLine(fileName, topic.count, topic.count));
    }
    for (const QString& line : lines)
        write(out, line);
    return ExitOk;
}

int importCsv(const QByteArray& csv, char separator, const QString& input, const QString& name,
              const QString& folder, bool adding, QIODevice& out, QIODevice& err) {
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
        QList<std::pair<QString, QString>> problems;
        for (const CsvProblem& p : questions.problems)
            problems.append({QStringLiteral("%1, línea %2, columna %3")
                                 .arg(input, QString::number(p.line), QString::number(p.column)),
                             p.text});
        listProblems(err, problems);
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
    if (name.isEmpty()) {
        fail(err, QStringLiteral("%1 no tiene categorías: falta el NOMBRE del temario; no se ha "
                                 "escrito nada")
                      .arg(input));
        return ExitRefused;
    }
    return writeOneTopic(folder, {name, questions.records, questions.count}, adding, input, out,
                         err);
}

// How a report names where a topic's questions come from.
QString partOrigin(const TopicPart& part) {
    return part.category.isEmpty()
               ? QStringLiteral("las preguntas sin categoría")
               : QStringLiteral("la categoría %1").arg(quoted(part.category, 60));
}

int importBank(const QByteArray& bytes, BankFormat format, const BankOptions& options,
               const QString& input, const QString& name, const QString& folder, bool adding,
               QIODevice& out, QIODevice& err) {
    const Bank bank = readBank(format, bytes);
    auto at = [&input](int line) {
        return QStringLiteral("%1, línea %2").arg(input, QString::number(line));
    };
    QList<std::pair<QString, QString>> problems;
    for (const LineNote& p : bank.problems)
        problems.append({at(p.line), p.text});
    if (!problems.isEmpty()) {
        listProblems(err, problems);
        fail(err, QStringLiteral("no se ha escrito nada"));
        return ExitRefused;
    }
    if (!options.byCategory && !bank.categories.isEmpty()) {
        QStringList paths;
        for (const BankCategory& c : bank.categories) {
            const QString shown = quoted(c.path, 60);
            if (!paths.contains(shown))
                paths.append(shown);
        }
        fail(err, QStringLiteral("%1: sin --por-categoria sus categorías no cuentan y todas las "
                                 "preguntas van al mismo temario: %2")
                      .arg(input, paths.join(QStringLiteral(", "))));
    }
    const BankImport im = assembleTopics(bank, options);
    for (const LineNote& n : im.notices)
        write(err, QStringLiteral("%1: %2\n").arg(at(n.line), n.text));
    for (const LineNote& p : im.problems)
        problems.append({at(p.line), p.text});

    QList<NewTopic> topics;
    PosixFileSystem files;
    QHash<QString, QString> originOf; // topic file name, case folded, to where it comes from
    for (const TopicPart& part : im.topics) {
        NewTopic topic{name, part.records, part.count};
        const int line = part.category.isEmpty() ? part.firstLine : part.line;
        if (!part.category.isEmpty()) {
            const QString last = categoryLastPart(part.category);
            topic.name = topicNameFrom(last);
            if (topic.name.isEmpty()) {
                problems.append(
                    {at(line), QStringLiteral("la categoría %1 no da nombre de temario: %2 no "
                                              "sigue la regla de 1 a %3 letras (A-Z, a-z, ñ, Ñ) "
                                              "y espacios")
                                   .arg(quoted(part.category, 60), quoted(last, 60),
                                        QString::number(MaxNombreTemario))});
                continue;
            }
        } else if (topic.name.isEmpty()) {
            problems.append({at(line), QStringLiteral("las preguntas sin categoría, desde esta, "
                                                      "necesitan el NOMBRE de un temario")});
            continue;
        }
        const QString fileName = topicFileName(topic.name);
        const QString key = fileName.toCaseFolded();
        if (originOf.contains(key)) {
            problems.append({at(line), QStringLiteral("%1 daría el mismo temario, %2, que %3")
                                           .arg(partOrigin(part), fileName, originOf.value(key))});
            continue;
        }
        originOf.insert(key, partOrigin(part));
        if (part.count > MaxQuestionsInFile)
            problems.append({at(line), QStringLiteral("%1 son %2 y un temario no puede tener más "
                                                      "de %3")
                                           .arg(partOrigin(part), questionCount(part.count),
                                                QString::number(MaxQuestionsInFile))});
        if (options.byCategory) {
            if (const QString stored = storedName(files, folder, fileName); !stored.isEmpty())
                problems.append({at(line), QStringLiteral("ya existe el temario %1 y no se "
                                                          "reemplaza (--por-categoria solo crea "
                                                          "temarios nuevos)")
                                               .arg(stored)});
        }
        topics.append(topic);
    }
    if (!problems.isEmpty()) {
        listProblems(err, problems);
        fail(err, QStringLiteral("no se ha escrito nada"));
        return ExitRefused;
    }
    if (topics.isEmpty()) {
        fail(
            err,
            QStringLiteral("%1 no tiene preguntas que importar; no se ha escrito nada").arg(input));
        return ExitRefused;
    }
    if (const QString dropped = im.dropped.summary(); !dropped.isEmpty())
        fail(err, QStringLiteral("%1: un temario no tiene sitio para esto, que se deja: %2")
                      .arg(input, dropped));
    if (!options.byCategory)
        return writeOneTopic(folder, topics.first(), adding, input, out, err);
    return writeNewTopics(folder, topics, out, err);
}

int importar(const QStringList& arguments, QIODevice& out, QIODevice& err,
             const QString& programFolder) {
    const QCommandLineOption folderOption(QStringLiteral("carpeta"), QString(),
                                          QStringLiteral("DIR"));
    const QCommandLineOption addOption(
        QStringList{QStringLiteral("añadir"), QStringLiteral("anadir")});
    const QCommandLineOption separatorOption(QStringLiteral("separador"), QString(),
                                             QStringLiteral("C"));
    const QCommandLineOption formatOption(QStringLiteral("formato"), QString(),
                                          QStringLiteral("F"));
    const QCommandLineOption twoWrongOption(QStringLiteral("dos-falsas"));
    const QCommandLineOption skipOption(QStringLiteral("omitir-otras"));
    const QCommandLineOption byCategoryOption(QStringLiteral("por-categoria"));
    CommandLine cl(
        QStringLiteral("importar"),
        helpText(
            QStringLiteral("importar ARCHIVO NOMBRE [--carpeta DIR] [--añadir] [--formato F]\n"
                           "       [--separador C] [--dos-falsas] [--omitir-otras] "
                           "[--por-categoria]"),
            QStringLiteral(
                "Crea el temario NOMBRE.pre con las preguntas de un archivo CSV, GIFT, Aiken o "
                "Moodle\nXML (el formato se reconoce por el contenido, o lo fija --formato), en "
                "UTF-8 o\nen Windows-1252 (Moodle XML, en la codificación que declare).\n"
                "CSV: cuatro campos por fila (pregunta, correcta, incorrecta1, incorrecta2),\n"
                "separados por comas o por puntos y comas: el separador es el que da sus "
                "cuatro\ncampos a todas las filas (así «2,5» sigue siendo un número); si lo dan "
                "los dos, o\nninguno, no se escribe nada y --separador lo indica.\nUna primera "
                "fila con esas cuatro palabras, o con los rótulos de la ventana principal\n"
                "(%1),\ncon su número o sin él, es la cabecera y se salta; la salida de errores "
                "dice\nqué fila se ha tomado como cabecera, o que no hay ninguna.\n"
                "GIFT, Aiken y Moodle XML: cada pregunta de opción múltiple con una respuesta "
                "correcta\ny dos incorrectas pasa tal cual; el HTML se hace texto con sus "
                "párrafos y saltos\nde línea. Una pregunta de otro tipo, o con una imagen, un "
                "vídeo, un sonido o una\nfórmula, no se importa. Retroalimentaciones, nombres, "
                "etiquetas, penalizaciones y\npuntuaciones no caben en un temario: se dejan, y "
                "se dice cuántas.\n"
                "Cada texto cabe en 600 caracteres de Windows-1252. El nombre sigue la regla "
                "de un\ntemario nuevo del programa: de 1 a 40 letras (A-Z, a-z, ñ, Ñ) y "
                "espacios.\nSe comprueba todo antes de escribir: con un solo problema no se "
                "escribe nada.\nUn temario que ya existe nunca se reemplaza.")
                .arg(captionList()),
            {{QStringLiteral("--carpeta DIR"),
              QStringLiteral("Carpeta de los temarios (la del programa si no se da).")},
             {QStringLiteral("--añadir, --anadir"),
              QStringLiteral("Añade las preguntas al final del temario si ya existe, hasta %1 "
                             "en total.")
                  .arg(MaxPreguntas)},
             {QStringLiteral("--formato F"),
              QStringLiteral("csv, gift, aiken o moodle-xml (si no se da, el que muestra el "
                             "contenido).")},
             {QStringLiteral("--separador C"),
              QStringLiteral("CSV: separador de campos «,», «;» o «tab» (si no se da, el de "
                             "«,» y «;» que\n      da cuatro campos a cada fila).")},
             {QStringLiteral("--dos-falsas"),
              QStringLiteral("Con más de dos respuestas incorrectas, guarda las dos primeras y "
                             "dice cuáles\n      deja (sin ella, esas preguntas no se "
                             "importan).")},
             {QStringLiteral("--omitir-otras"),
              QStringLiteral("Se salta, y las nombra, las preguntas de otros tipos o con "
                             "imágenes, vídeos,\n      sonidos o fórmulas (sin ella, no se "
                             "importa nada).")},
             {QStringLiteral("--por-categoria"),
              QStringLiteral("Un temario nuevo por cada categoría ($CATEGORY: de GIFT, las de "
                             "Moodle XML),\n      con el nombre de su última parte; NOMBRE, "
                             "entonces opcional, es el de las\n      preguntas sin categoría. "
                             "Sin ella, las categorías no cuentan.")}}));
    cl.parser.addOption(folderOption);
    cl.parser.addOption(addOption);
    cl.parser.addOption(separatorOption);
    cl.parser.addOption(formatOption);
    cl.parser.addOption(twoWrongOption);
    cl.parser.addOption(skipOption);
    cl.parser.addOption(byCategoryOption);
    if (const int code = cl.parse(arguments, out, err, 1, 2); code >= 0)
        return code;
    BankOptions options;
    options.twoWrong = cl.parser.isSet(twoWrongOption);
    options.skipOthers = cl.parser.isSet(skipOption);
    options.byCategory = cl.parser.isSet(byCategoryOption);
    const QStringList positional = cl.parser.positionalArguments();
    if (positional.size() < 2 && !options.byCategory) {
        fail(err, QStringLiteral("faltan argumentos de «importar»"));
        write(err, QStringLiteral("«%1 importar --help» explica la orden.\n").arg(Program));
        return ExitUsage;
    }
    const QString input = positional.at(0);
    const QString typedName = positional.value(1);
    const bool adding = cl.parser.isSet(addOption);
    if (adding && options.byCategory) {
        fail(err, QStringLiteral("--por-categoria crea temarios nuevos y no va con --añadir"));
        return ExitUsage;
    }
    char separator = 0;
    if (!separatorGiven(cl.parser, separatorOption, err, separator))
        return ExitUsage;
    BankFormat format = BankFormat::Csv;
    if (!formatGiven(cl.parser, formatOption, err, format))
        return ExitUsage;
    const bool formatNamed = cl.parser.isSet(formatOption);
    if (separator && formatNamed && format != BankFormat::Csv) {
        fail(err, QStringLiteral("--separador solo vale para el formato csv"));
        return ExitUsage;
    }
    // The same rule as a topic named in the main window.
    const QString name = typedName.isEmpty() ? QString() : topicNameFrom(typedName);
    if (!typedName.isEmpty() && name.isEmpty()) {
        fail(err, QStringLiteral("nombre de temario no válido: «%1»; se admiten de 1 a %2 letras "
                                 "(A-Z, a-z, ñ, Ñ) y espacios, sin «.pre»")
                      .arg(typedName, QString::number(MaxNombreTemario)));
        return ExitUsage;
    }
    const QString folder = topicFolder(cl.parser, folderOption, programFolder, err);
    if (folder.isEmpty())
        return ExitRefused;

    QByteArray bytes;
    if (const QString error = readWholeFile(input, bytes); !error.isEmpty()) {
        fail(err, QStringLiteral("no se puede leer %1: %2").arg(input, error));
        return ExitRefused;
    }
    if (!formatNamed && !separator) {
        format = recogniseFormat(bytes);
        if (format != BankFormat::Csv)
            fail(err, QStringLiteral("%1: formato %2, reconocido por su contenido (--formato lo "
                                     "fija)")
                          .arg(input, formatTitle(format)));
    }
    if (format == BankFormat::Csv)
        return importCsv(bytes, separator, input, name, folder, adding, out, err);
    return importBank(bytes, format, options, input, name, folder, adding, out, err);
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
