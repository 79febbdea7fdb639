// trasvelo-temario importar: a CSV file or a question bank as a new topic, or added to one.
#include "banks/csv_questions.h"
#include "banks/question_bank.h"
#include "companion/command_line.h"
#include "platform/posix_file_system.h"
#include "platform/safe_write.h"
#include "topics/field_text.h"
#include "topics/topic_file.h"
#include "topics/topic_list.h"
#include "topics/topic_names.h"

#include <QFile>
#include <QHash>

namespace trasvelo::temario {

using namespace trasvelo::banks;
namespace {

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

// An existing topic, which an import without --añadir never replaces.
int existingRefused(QIODevice& err, const QString& stored) {
    fail(err, QStringLiteral("ya existe el temario %1 y no se reemplaza; --añadir pone las "
                             "preguntas a continuación de las suyas")
                  .arg(stored));
    return ExitRefused;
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
        return existingRefused(err, stored);
    } else {
        // In place, after the last whole record (over a stray tail), as the program saves a
        // question, and counted under the lock that the program's saves take too: a question
        // the main window saves meanwhile, or another import, is never lost.
        const Appended appended = appendTopicRecords(folder + stored, topic.records, limit);
        before = int(qMin<qint64>(appended.before, MaxQuestionsInFile));
        if (appended.noRoom) {
            fail(err, QStringLiteral("%1 tiene %2; con %3 más pasaría de %4; no se ha escrito nada")
                          .arg(stored, questionCount(before), QString::number(topic.count),
                               QString::number(limit)));
            return ExitRefused;
        }
        error = appended.error;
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
    if (questions.encoding == TextEncoding::Windows1252)
        fail(err, QStringLiteral("%1: %2").arg(input, windows1252Notice()));
    if (questions.choice != SeparatorChoice::Unclear && questions.firstRowLine > 0)
        fail(err, firstRowNotice(input, questions));
    if (!questions.problems.isEmpty()) {
        QList<std::pair<QString, QString>> problems;
        for (const CsvProblem& p : questions.problems)
            problems.append(
                {p.column > 0 ? QStringLiteral("%1, línea %2, columna %3")
                                    .arg(input, QString::number(p.line), QString::number(p.column))
                              : QStringLiteral("%1, línea %2").arg(input, QString::number(p.line)),
                 p.text});
        listProblems(err, problems, questions.problemsNotKept);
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
    if (bank.encoding == TextEncoding::Windows1252)
        fail(err, QStringLiteral("%1: %2").arg(input, windows1252Notice()));
    QList<std::pair<QString, QString>> problems;
    for (const LineNote& p : bank.problems)
        problems.append({at(p.line), p.text});
    if (!problems.isEmpty()) {
        listProblems(err, problems, bank.problemsNotKept);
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
            // The name made of the category's last part: letters without accents, numbers
            // in words, other signs spaces, cut at a word (topics/topic_names).
            const QString last = categoryLastPart(part.category);
            topic.name = madeTopicName(last);
            if (topic.name.isEmpty()) {
                problems.append({at(line), QStringLiteral("la categoría %1 no da nombre de "
                                                          "temario: a %2 no le queda ninguna "
                                                          "letra")
                                               .arg(quoted(part.category, 60), quoted(last, 60))});
                continue;
            }
            if (topic.name != last)
                write(err, QStringLiteral("%1: la categoría %2 da el temario «%3»\n")
                               .arg(at(line), quoted(part.category, 60), topic.name));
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
        listProblems(err, problems, im.problemsNotKept);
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
} // namespace

int importar(const CommandRun& run) {
    QIODevice& err = run.err;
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
                "UTF-8, en\nUTF-16 con su marca o en Windows-1252 (Moodle XML, en la codificación "
                "que declare).\n"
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
                "espacios; uno\ncon acentos se escribe sin ellos («Matemáticas» da "
                "Matematicas.pre).\nSe comprueba todo antes de escribir: con un solo problema "
                "no se escribe nada.\nUn temario que ya existe nunca se reemplaza.")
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
                             "Moodle XML),\n      con el nombre de su última parte sin acentos "
                             "y con los números en palabras\n      («Tema 12» da Tema "
                             "doce.pre); NOMBRE, entonces opcional, es el de las\n      "
                             "preguntas sin categoría. Sin ella, las categorías no cuentan.")}}));
    cl.parser.addOption(folderOption);
    cl.parser.addOption(addOption);
    cl.parser.addOption(separatorOption);
    cl.parser.addOption(formatOption);
    cl.parser.addOption(twoWrongOption);
    cl.parser.addOption(skipOption);
    cl.parser.addOption(byCategoryOption);
    if (const int code = cl.parse(run, 1, 2); code >= 0)
        return code;
    BankOptions options;
    options.twoWrong = cl.parser.isSet(twoWrongOption);
    options.skipOthers = cl.parser.isSet(skipOption);
    options.byCategory = cl.parser.isSet(byCategoryOption);
    const QStringList positional = cl.parser.positionalArguments();
    if (positional.size() < 2 && !options.byCategory) {
        return cl.usageError(err, QStringLiteral("faltan argumentos de «importar»"));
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
    // The options of banks, which a CSV file has no use for.
    QStringList bankOptions;
    for (const QCommandLineOption* o : {&twoWrongOption, &skipOption, &byCategoryOption}) {
        if (cl.parser.isSet(*o))
            bankOptions.append(QStringLiteral("--") + o->names().first());
    }
    // "--dos-falsas solo vale", "--dos-falsas y --omitir-otras solo valen".
    const QString bankOnly =
        bankOptions.size() < 2
            ? bankOptions.value(0) + QStringLiteral(" solo vale")
            : bankOptions.mid(0, bankOptions.size() - 1).join(QStringLiteral(", ")) +
                  QStringLiteral(" y ") + bankOptions.last() + QStringLiteral(" solo valen");
    if (!bankOptions.isEmpty() && (separator || (formatNamed && format == BankFormat::Csv)))
        return cl.usageError(
            err,
            QStringLiteral("%1 para GIFT, Aiken y Moodle XML, y el formato es CSV").arg(bankOnly));
    // The same rule as a topic named in the main window; a name typed with accents is given
    // them dropped, as a category's name is.
    bool accentsDropped = false;
    const QString name =
        typedName.isEmpty() ? QString() : typedTopicName(typedName, &accentsDropped);
    if (accentsDropped)
        fail(err, QStringLiteral("el nombre «%1» lleva acentos, que un nombre de temario no "
                                 "tiene: el temario es «%2»")
                      .arg(typedName, name));
    if (!typedName.isEmpty() && name.isEmpty()) {
        fail(err, QStringLiteral("nombre de temario no válido: «%1»; se admiten de 1 a %2 letras "
                                 "(A-Z, a-z, ñ, Ñ) y espacios, sin «.pre»")
                      .arg(typedName, QString::number(MaxNombreTemario)));
        return ExitUsage;
    }
    const QString folder = topicFolder(cl.parser, folderOption, run);
    if (folder.isEmpty())
        return ExitRefused;
    // An existing topic is refused before anything of the file is read or said.
    if (!adding && !options.byCategory) {
        PosixFileSystem files;
        if (const QString stored = storedName(files, folder, topicFileName(name));
            !stored.isEmpty())
            return existingRefused(err, stored);
    }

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
        else if (!bankOptions.isEmpty())
            return cl.usageError(err, QStringLiteral("%1 es CSV, por su contenido, y %2 para "
                                                     "GIFT, Aiken y Moodle XML (--formato fija el "
                                                     "formato)")
                                          .arg(input, bankOnly));
    }
    if (format == BankFormat::Csv)
        return importCsv(bytes, separator, input, name, folder, adding, run.out, err);
    return importBank(bytes, format, options, input, name, folder, adding, run.out, err);
}

} // namespace trasvelo::temario
