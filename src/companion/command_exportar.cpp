// trasvelo-temario exportar: a topic as CSV, GIFT, Aiken or Moodle XML.
#include "banks/bank_export.h"
#include "companion/command_line.h"
#include "companion/commands.h"
#include "explanations/explanation_store.h"
#include "platform/program_folders.h"
#include "platform/safe_write.h"
#include "topics/topic_file.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

namespace trasvelo::temario {

using namespace trasvelo::banks;

namespace {

// The folder whose explanations the export writes: the one --carpeta names, else the
// program's, found as the program finds it but never made (an export reads the files it is
// given, and never makes an installed program's folder of the user).
QString explanationsFolder(const QCommandLineParser& parser, const QCommandLineOption& carpeta) {
    // run.programFolder() is left alone here because calling it can make and fill the user's
    // folder. Only one branch runs, so with --carpeta the program's folders are not looked up at
    // all.
    QString folder = parser.isSet(carpeta)
                         ? parser.value(carpeta)
                         : programFoldersFor(QCoreApplication::applicationDirPath(),
                                             QProcessEnvironment::systemEnvironment())
                               .program;
    // The slash is added once: «/tmp/notas» becomes «/tmp/notas/», and «/tmp/notas/» stays as it
    // is.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The explanations of `folder`, with what keeps any of them from being read said on `err`.
explanations::Explanations readForExport(const QString& folder, QIODevice& err) {
    // Nothing here stops the export. A store that cannot be read, or lines of it that cannot,
    // become warnings, and the caller gets whatever explanations the reading holds.
    const explanations::StoreReading reading = explanations::readExplanations(folder);
    const QString path = explanations::storePath(folder);
    if (!reading.problem.isEmpty())
        fail(err, QStringLiteral("aviso: %1 %2; se exporta sin las explicaciones")
                      .arg(path, reading.problem));
    // This check does not depend on the one above: a store that opens well can still have single
    // lines that were not read, and those are named one by one.
    for (const QString& line : reading.unreadLines)
        fail(err, QStringLiteral("aviso: %1, %2").arg(path, line));
    return reading.explanations;
}

} // namespace

// The order matters: the options are checked before the topic is opened, and the whole export is
// built in memory before any of it is written, so a refused topic leaves no half-made file.
int exportar(const CommandRun& run) {
    // The option objects are named locals because each is used twice: to build the parser and its
    // help, and later to ask the parser whether it was given.
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("salida")},
                                    QStringLiteral("El archivo que se crea."),
                                    QStringLiteral("SALIDA"));
    const QCommandLineOption formatOption(
        QStringLiteral("formato"), formatWords(QStringLiteral(" (si no se da)")) + QLatin1Char('.'),
        QStringLiteral("F"));
    const QCommandLineOption separatorOption(
        QStringLiteral("separador"),
        QStringLiteral("Separador de campos del CSV: «,» (el de siempre), «;» o «tab»."),
        QStringLiteral("C"));
    const QCommandLineOption joinOption(
        QStringLiteral("unir-lineas"),
        QStringLiteral("Aiken: cambia cada salto de línea por un espacio (Aiken no los "
                       "admite),\n      y dice en qué preguntas."));
    const QCommandLineOption carpeta(
        QStringLiteral("carpeta"),
        QStringLiteral("Carpeta de las explicaciones que van con las preguntas (la del "
                       "programa si\n      no se da)."),
        QStringLiteral("DIR"));
    CommandLine cl(
        QStringLiteral("exportar"),
        QStringLiteral("exportar ARCHIVO.pre [-o SALIDA] [--formato F] [--separador C] "
                       "[--unir-lineas]\n       [--carpeta DIR]"),
        QStringLiteral("Escribe las preguntas del temario, en su orden, en uno de estos "
                       "formatos:\n") +
            formatsWrittenAs() +
            QStringLiteral(
                "Quita los espacios de relleno del final de cada campo. Las preguntas se leen\n"
                "igual al importarlas; si un texto no cabe en el formato (una respuesta en "
                "blanco,\nun espacio al principio en GIFT o Aiken, un salto de línea en Aiken…), "
                "no se\nescribe nada y se dice qué pregunta y por qué.\n"
                "La explicación del profesor de cada pregunta que la tiene (trasvelo-temario\n"
                "explicaciones) va con ella, salvo en Aiken, que no tiene sitio para ella.\n"
                "Sin -o, lo escribe en la salida estándar. Nunca sobrescribe un archivo que ya\n"
                "existe."),
        {output, formatOption, separatorOption, joinOption, carpeta});
    // The test is for zero or more, not for nonzero, because ExitOk is 0: after --help the command
    // must end there with success. Only -1 means go on.
    if (const int code = cl.parse(run, 1, 1); code >= 0)
        return code;
    // The comma is the default: separatorGiven leaves the variable alone when --separador is
    // absent.
    char separator = ',';
    if (!separatorGiven(cl.parser, separatorOption, run.err, separator))
        return ExitUsage;
    // CSV stands when --formato is absent, for the same reason.
    BankFormat format = BankFormat::Csv;
    if (!formatGiven(cl.parser, formatOption, run.err, format))
        return ExitUsage;
    // This asks whether the option was given, not what the separator is: the variable holds a
    // comma either way, so its value could not tell «--separador , --formato gift», which is
    // refused, from a plain «--formato gift».
    if (cl.parser.isSet(separatorOption) && format != BankFormat::Csv) {
        fail(run.err, QStringLiteral("--separador solo vale para el formato csv"));
        return ExitUsage;
    }
    const bool joinLines = cl.parser.isSet(joinOption);
    if (joinLines && format != BankFormat::Aiken) {
        fail(run.err, QStringLiteral("--unir-lineas solo vale para el formato aiken"));
        return ExitUsage;
    }
    // parse has already required exactly one positional argument, so first() has an element to
    // return.
    const QString path = cl.parser.positionalArguments().first();
    TopicFile topic;
    // An empty text means the topic was read. The check comes before the explanations are loaded,
    // so an unreadable topic ends with one message and no warnings about the store.
    if (const QString error = TopicFile::read(path, topic); !error.isEmpty()) {
        fail(run.err, QStringLiteral("no se puede leer %1: %2").arg(path, error));
        return ExitRefused;
    }
    // Kept in a named local because the export options below carry its address, which must stay
    // valid for the whole call.
    const explanations::Explanations explanations =
        readForExport(explanationsFolder(cl.parser, carpeta), run.err);
    const Export exported =
        exportTopic(topic, {path, format, {separator}, joinLines, &explanations});
    // The notes are said before the refusal is tested, since they are where the user learns why an
    // export was refused.
    sayNotes(run.out, run.err, exported.notes);
    if (exported.refused)
        return ExitRefused;
    const QByteArray& bytes = exported.bytes;
    const int questions = exported.questions;
    // Without -o the bytes go out just as they were built, and the summary line at the end is
    // skipped, as it would land in the middle of the exported data.
    if (!cl.parser.isSet(output)) {
        run.out.write(bytes);
        return ExitOk;
    }
    const QString target = cl.parser.value(output);
    // The target is written only once the export is complete. An error text here ends the command
    // with ExitRefused and no summary.
    if (const QString error = writeNewFile(target, bytes); !error.isEmpty()) {
        fail(run.err, QStringLiteral("no se escribe %1: %2").arg(target, error));
        return ExitRefused;
    }
    // The tail of the summary has three forms: nothing for 0, «, 1 con su explicación» for 1, and
    // for 3 «, 3 con su explicación».
    const QString explained =
        exported.explained == 0 ? QString()
        : exported.explained == 1
            ? QStringLiteral(", 1 con su explicación")
            : QStringLiteral(", %1 con su explicación").arg(exported.explained);
    // The five values go in through one arg call, which replaces the marks in a single pass. With
    // chained calls, a file named «a%2.pre» would have its own «%2» replaced by a later value.
    write(run.out,
          QStringLiteral("%1: %2 %3 a %4%5\n")
              .arg(path, questionCount(questions),
                   questions == 1 ? QStringLiteral("exportada") : QStringLiteral("exportadas"),
                   target, explained));
    return ExitOk;
}

} // namespace trasvelo::temario
