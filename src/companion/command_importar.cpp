// trasvelo-temario importar: a CSV file or a question bank as a new topic, or added to one.
#include "banks/bank_format.h"
#include "banks/bank_import.h"
#include "banks/csv_questions.h"
#include "companion/command_line.h"
#include "companion/commands.h"
#include "explanations/explanation_store.h"
#include "explanations/explanation_text.h"
#include "platform/safe_write.h"
#include "topics/topic_file.h"
#include "topics/topic_names.h"

namespace trasvelo::temario {

using namespace trasvelo::banks;
namespace {

// The captions of the main window's boxes that a header may hold, for the help.
QString captionList() {
    // Takes the second word of each of the four column lists. value(1) gives an empty string where
    // a list has no second entry, instead of reading past its end.
    QStringList captions;
    for (int column = 0; column < 4; ++column)
        captions.append(headerWords(column).value(1));
    return captions.join(QStringLiteral(", "));
}

} // namespace

// Works from the cheapest check to the dearest: options, name, folder, existing topic, and only
// then the bytes of the file, its format and the plan. Writing is left to writeImport at the end,
// so a return before it leaves no topic changed.
int importar(const CommandRun& run) {
    QIODevice& err = run.err;
    const QCommandLineOption carpeta = folderOption(FolderHolds::Topics);
    // Both spellings are names of one option, so isSet(addOption) is true for either.
    const QCommandLineOption addOption(
        QStringList{QStringLiteral("añadir"), QStringLiteral("anadir")},
        QStringLiteral("Añade las preguntas al final del temario si ya existe, hasta %1 en total.")
            .arg(MaxPreguntas));
    const QCommandLineOption formatOption(
        QStringLiteral("formato"),
        formatWords() + QStringLiteral(" (si no se da, el que muestra el contenido)."),
        QStringLiteral("F"));
    const QCommandLineOption separatorOption(
        QStringLiteral("separador"),
        QStringLiteral("CSV: separador de campos «,», «;» o «tab» (si no se da, el de «,» y «;» "
                       "que\n      da cuatro campos a cada fila)."),
        QStringLiteral("C"));
    const QCommandLineOption twoWrongOption(
        QStringLiteral("dos-falsas"),
        QStringLiteral("Con más de dos respuestas incorrectas, guarda las dos primeras y dice "
                       "cuáles\n      deja (sin ella, esas preguntas no se importan)."));
    const QCommandLineOption skipOption(
        QStringLiteral("omitir-otras"),
        QStringLiteral("Se salta, y las nombra, las preguntas de otros tipos o con imágenes, "
                       "vídeos,\n      sonidos o fórmulas (sin ella, no se importa nada)."));
    const QCommandLineOption byCategoryOption(
        QStringLiteral("por-categoria"),
        QStringLiteral("Un temario nuevo por cada categoría ($CATEGORY: de GIFT, las de Moodle "
                       "XML),\n      con el nombre de su última parte sin acentos y con los "
                       "números en palabras\n      («Tema 12» da Tema doce.pre); NOMBRE, "
                       "entonces opcional, es el de las\n      preguntas sin categoría. Sin "
                       "ella, las categorías no cuentan."));
    CommandLine cl(
        QStringLiteral("importar"),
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
            "dice\nqué fila se ha tomado como cabecera, o que no hay ninguna. Una cabecera "
            "con un\nquinto rótulo, «explicación» o «feedback», da a cada fila un quinto "
            "campo: la\nexplicación del profesor.\n"
            "GIFT, Aiken y Moodle XML: cada pregunta de opción múltiple con una respuesta "
            "correcta\ny dos incorrectas pasa tal cual; el HTML se hace texto con sus "
            "párrafos y saltos\nde línea. Una pregunta de otro tipo, o con una imagen, un "
            "vídeo, un sonido o una\nfórmula, no se importa. La retroalimentación general y "
            "la de cada respuesta\nson la explicación del profesor de la pregunta. Nombres, "
            "etiquetas, penalizaciones\ny puntuaciones no caben en un temario: se dejan, y se "
            "dice cuántas.\n"
            "Las explicaciones (hasta %2 caracteres cada una) se guardan aparte, en\n"
            "%3 (trasvelo-temario explicaciones).\n"
            "Cada texto cabe en 600 caracteres de Windows-1252. El nombre sigue la regla "
            "de un\ntemario nuevo del programa: de 1 a 40 letras (A-Z, a-z, ñ, Ñ) y "
            "espacios; uno\ncon acentos se escribe sin ellos («Matemáticas» da "
            "Matematicas.pre).\nSe comprueba todo antes de escribir: con un solo problema "
            "no se escribe nada.\nUn temario que ya existe nunca se reemplaza.")
            .arg(captionList(), QString::number(explanations::MostExplanationChars),
                 explanations::FileName),
        {carpeta, addOption, formatOption, separatorOption, twoWrongOption, skipOption,
         byCategoryOption});
    // The lower limit is 1 because the name may be left out with --por-categoria. parse cannot
    // know that rule, so the missing name is checked by hand below.
    if (const int code = cl.parse(run, 1, 2); code >= 0)
        return code;
    BankOptions options;
    options.twoWrong = cl.parser.isSet(twoWrongOption);
    options.skipOthers = cl.parser.isSet(skipOption);
    options.byCategory = cl.parser.isSet(byCategoryOption);
    const QStringList positional = cl.parser.positionalArguments();
    // Without --por-categoria a single argument is one too few: «importar banco.txt» ends here
    // with a usage error, while «importar banco.txt --por-categoria» goes on.
    if (positional.size() < 2 && !options.byCategory) {
        return cl.usageError(err, QStringLiteral("faltan argumentos de «importar»"));
    }
    const QString input = positional.at(0);
    // value(1) gives an empty string when there is no second argument, where at(1) would be out of
    // range. The code below takes an empty text as no name given.
    const QString typedName = positional.value(1);
    const bool adding = cl.parser.isSet(addOption);
    // Refused before any file is touched, because the two options ask for opposite things: one
    // adds to a topic, the other makes new ones.
    if (adding && options.byCategory) {
        fail(err, QStringLiteral("--por-categoria crea temarios nuevos y no va con --añadir"));
        return ExitUsage;
    }
    // Zero means that no separator was given, unlike in exportar, where the comma is the default.
    // The later tests rely on it, and it also goes into the request, so do not start it at a
    // comma. A separator that was accepted is never 0.
    char separator = 0;
    if (!separatorGiven(cl.parser, separatorOption, err, separator))
        return ExitUsage;
    // Until the content is looked at, this value is only a starting point. formatNamed below tells
    // whether the user chose it.
    BankFormat format = BankFormat::Csv;
    if (!formatGiven(cl.parser, formatOption, err, format))
        return ExitUsage;
    const bool formatNamed = cl.parser.isSet(formatOption);
    // --separador with --formato csv passes, and with --formato gift it is refused. Given alone it
    // also passes, and then settles the format as CSV further down.
    if (separator && formatNamed && format != BankFormat::Csv) {
        fail(err, QStringLiteral("--separador solo vale para el formato csv"));
        return ExitUsage;
    }
    // The options of banks, which a CSV file has no use for.
    QStringList bankOptions;
    // Collects the options the user gave under their first name, in this fixed order and not in
    // the order typed, so the message reads the same however they were written.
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
    // A separator alone already means CSV, so «--separador ; --dos-falsas» is refused here without
    // opening the file. If neither a format nor a separator was given, the clash can only show
    // after the content is recognised, and the same words are used there. With three options they
    // begin «--dos-falsas, --omitir-otras y --por-categoria solo valen».
    if (!bankOptions.isEmpty() && (separator || (formatNamed && format == BankFormat::Csv)))
        return cl.usageError(
            err,
            QStringLiteral("%1 para GIFT, Aiken y Moodle XML, y el formato es CSV").arg(bankOnly));
    // The same rule as a topic named in the main window; a name typed with accents is given
    // them dropped, as a category's name is.
    QString accents;
    QString refused;
    // importTopicName answers in three ways: the name to use, a notice in accents when it had to
    // change what was typed, and the reason in refused when it returns an empty name. With no
    // typed name it is not called, so both texts stay empty.
    const QString name =
        typedName.isEmpty() ? QString() : importTopicName(typedName, &accents, &refused);
    // This is a notice and not an error: the import goes on under the changed name.
    if (!accents.isEmpty())
        fail(err, accents);
    // An empty name counts as a refusal only when something was typed. Without the first half of
    // the test, --por-categoria with no name would end here with an empty message.
    if (!typedName.isEmpty() && name.isEmpty()) {
        fail(err, refused);
        return ExitUsage;
    }
    // topicFolder has already said what is wrong when it returns an empty text, so nothing is
    // added here.
    const QString folder = topicFolder(cl.parser, carpeta, run);
    if (folder.isEmpty())
        return ExitRefused;
    // An existing topic is refused before anything of the file is read or said.
    if (!adding && !options.byCategory) {
        // Skipped with --añadir, where an existing topic is allowed, and with --por-categoria,
        // where the names of the topics depend on categories that are still unread.
        if (const QString refusal = existingTopicRefusal(folder, name); !refusal.isEmpty()) {
            fail(err, refusal);
            return ExitRefused;
        }
    }

    QByteArray bytes;
    // The file is read whole into memory because the same bytes serve twice: to recognise the
    // format and to plan the import.
    if (const QString error = readWholeFile(input, bytes); !error.isEmpty()) {
        fail(err, QStringLiteral("no se puede leer %1: %2").arg(input, error));
        return ExitRefused;
    }
    // The content decides only when the user gave neither option. With «--separador ;» alone this
    // block is skipped and the format keeps its starting value, CSV.
    if (!formatNamed && !separator) {
        format = recogniseFormat(bytes);
        // A recognised format other than CSV is announced, so the user can correct a wrong guess
        // with --formato. If the content is CSV and options for banks were given, the command
        // stops with a usage error instead of ignoring them.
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
    // The values are matched to the fields by position, so their order must follow that of
    // ImportRequest. One request serves both the plan and the writing, which keeps the two on the
    // same bytes and options.
    const ImportRequest request{input, bytes, format, separator, options, name, adding, folder};
    // The plan is made first and its notes are said before anything is written, so its problems
    // are shown ahead of whatever the writing reports.
    const ImportPlan plan = planImport(request);
    sayNotes(run.out, err, plan.notes);
    QList<Note> written;
    // The plan is not tested here: writeImport receives it whatever it holds, and its result alone
    // sets the exit code. What it has to say comes back in written and is shown on failure as well
    // as on success.
    const bool done = writeImport(request, plan, written);
    sayNotes(run.out, err, written);
    return done ? ExitOk : ExitRefused;
}

} // namespace trasvelo::temario
