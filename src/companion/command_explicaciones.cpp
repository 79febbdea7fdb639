// trasvelo-temario explicaciones: the teacher's explanations of a topic's questions, listed,
// or one set from a file or taken away.
#include "banks/text_file.h"
#include "companion/command_line.h"
#include "companion/commands.h"
#include "companion/named_topics.h"
#include "explanations/explanation_store.h"
#include "explanations/explanation_text.h"
#include "platform/safe_write.h"
#include "topics/regpre.h"
#include "topics/topic_file.h"

namespace trasvelo::temario {

using namespace trasvelo::explanations;

namespace {

// %1 and %2 are filled in by explicaciones() with MostExplanationChars and FileName, so the help
// quotes the same constants as the code.
const QString Description = QStringLiteral(
    "Sin --pregunta, escribe cada pregunta del temario con su número, su respuesta\n"
    "correcta y la explicación del profesor, o «Sin explicación.»; con --pregunta N,\n"
    "solo esa. Con --archivo, la explicación de la pregunta N pasa a ser el texto del\n"
    "archivo (UTF-8, UTF-16 con su marca o Windows-1252), hasta %1 caracteres; con\n"
    "--quitar, la pregunta se queda sin ella.\n"
    "Se guardan en %2, en la carpeta del programa, por el texto de la\n"
    "pregunta y su respuesta correcta: siguen a la pregunta aunque el temario cambie de\n"
    "nombre, se borre y se recupere de una copia, o se modifique en el programa. Las trae\n"
    "«importar» de GIFT, Moodle XML y CSV, y «exportar» las escribe.");

// A text of several lines, each after the first indented as the first one is by `indent`.
QString indented(const QString& text, int indent) {
    // Windows line ends are reduced first; otherwise a carriage return would stay before each
    // break. With an indent of 3, "a\r\nb" becomes "a", a newline, three spaces and "b".
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(indent, QLatin1Char(' ')));
}

// One question as the list shows it.
QString questionEntry(const TopicFile& topic, int number, const Explanations& explanations) {
    // `number` counts from 1 and the topic's records from 0. The caller has to keep it between 1
    // and topic.count(), as nothing is checked here.
    const TopicTexts texts = topic.texts(number - 1);
    const QString prefix = QStringLiteral("%1. ").arg(number);
    // The indent follows the width of the number: 3 for "9. " and 4 for "10. ".
    const int indent = int(prefix.size());
    const QString explanation = explanations.ofRecord(topic.record(number - 1));
    const QString pad(indent, QLatin1Char(' '));
    // 10 and 13 are the lengths of "Correcta: " and "Explicación: ", so further lines fall under
    // the first word after the label. For question 12 the indent is 4, and those lines start after
    // 14 and 17 spaces. Changing a label means changing its number.
    return prefix + indented(texts[0], indent) + QLatin1Char('\n') + pad +
           QStringLiteral("Correcta: ") + indented(texts[1], indent + 10) + QLatin1Char('\n') +
           pad +
           (explanation.isEmpty()
                ? QStringLiteral("Sin explicación.")
                : QStringLiteral("Explicación: ") + indented(explanation, indent + 13)) +
           QLatin1Char('\n');
}

// What says where a question is: "Historia.pre, pregunta 2".
QString whereIs(const TopicFile& topic, int number) {
    return QStringLiteral("%1, pregunta %2").arg(topic.path(), QString::number(number));
}

} // namespace

// --archivo and --quitar change one explanation; without them the command only reads. Both paths
// first find the topic and check the number, so a change is never attempted on a question the
// topic lacks.
int explicaciones(const CommandRun& run) {
    QIODevice& err = run.err;
    const QCommandLineOption carpeta = folderOption(FolderHolds::TopicsAndExplanations);
    const QCommandLineOption questionOption(
        QStringLiteral("pregunta"),
        QStringLiteral("El número de la pregunta (1 la primera), cuya explicación se escribe, "
                       "se\n      pone o se quita."),
        QStringLiteral("N"));
    const QCommandLineOption fileOption(
        QStringLiteral("archivo"),
        QStringLiteral("Pone como explicación de la pregunta N el texto de este archivo."),
        QStringLiteral("ARCHIVO"));
    const QCommandLineOption removeOption(QStringLiteral("quitar"),
                                          QStringLiteral("Quita la explicación de la pregunta N."));
    CommandLine cl(QStringLiteral("explicaciones"),
                   QStringLiteral("explicaciones TEMARIO [--pregunta N [--archivo ARCHIVO | "
                                  "--quitar]]\n       [--carpeta DIR]"),
                   Description.arg(QString::number(MostExplanationChars), FileName),
                   {questionOption, fileOption, removeOption, carpeta});
    if (const int code = cl.parse(run, 1, 1); code >= 0)
        return code;
    const bool setting = cl.parser.isSet(fileOption);
    const bool removing = cl.parser.isSet(removeOption);
    if (setting && removing)
        return cl.usageError(err, QStringLiteral("--archivo y --quitar no van juntas"));
    // A change always needs its question named, since there is no form that sets or removes the
    // explanations of a whole topic.
    if ((setting || removing) && !cl.parser.isSet(questionOption))
        return cl.usageError(
            err, QStringLiteral("%1 necesita --pregunta N")
                     .arg(setting ? QStringLiteral("--archivo") : QStringLiteral("--quitar")));
    // 0 means that no question was asked for, as valid numbers start at 1. The upper limit here is
    // the general one for a file; the topic's own count is checked once it has been read.
    int number = 0;
    if (!numberGiven(cl.parser, questionOption, 1, MaxQuestionsInFile, err, number))
        return ExitUsage;
    const QString folder = topicFolder(cl.parser, carpeta, run);
    if (folder.isEmpty())
        return ExitRefused;
    QList<TopicFile> found;
    if (!readNamedTopics(cl.parser.positionalArguments(), folder, err, found))
        return ExitRefused;
    // The parser demanded exactly one topic name, so the first topic is the one asked for.
    const TopicFile& topic = found.first();
    // The 0 of a missing --pregunta passes this test, even with an empty topic.
    if (number > topic.count()) {
        fail(err, QStringLiteral("%1 tiene %2: no hay pregunta %3")
                      .arg(topic.path(), questionCount(topic.count()), QString::number(number)));
        return ExitRefused;
    }
    // The path is only for messages; reading and changing the explanations go by the folder.
    const QString store = storePath(folder);

    if (setting || removing) {
        QString text;
        if (setting) {
            const QString input = cl.parser.value(fileOption);
            QByteArray bytes;
            // The file is read, decoded, reduced to plain text and checked, in that order, and any
            // failure returns before the stored explanations are touched.
            if (const QString error = readWholeFile(input, bytes); !error.isEmpty()) {
                fail(err, QStringLiteral("no se puede leer %1: %2").arg(input, error));
                return ExitRefused;
            }
            const banks::TextFile file = banks::readTextFile(bytes);
            if (!file.problem.isEmpty()) {
                fail(err, QStringLiteral("%1, línea %2: %3")
                              .arg(input, QString::number(file.problemLine), file.problem));
                return ExitRefused;
            }
            // This is a notice and not a refusal: fail() writes it to the error stream and the
            // work goes on, so the command can still end in success.
            if (file.encoding == banks::TextEncoding::Windows1252)
                fail(err, QStringLiteral("%1: %2").arg(input, banks::windows1252Notice()));
            // The checks below look at the converted text, which is what gets stored. A file that
            // is not empty can therefore still be refused as blank if the conversion leaves
            // nothing.
            text = plainExplanation(file.text);
            if (text.isEmpty()) {
                fail(err, QStringLiteral("%1 está en blanco, y una explicación tiene texto "
                                         "(--quitar la quita)")
                              .arg(input));
                return ExitRefused;
            }
            // The problem is worded to continue the sentence "la explicación de …", so it has to
            // read as a predicate.
            if (const QString problem = explanationProblem(text); !problem.isEmpty()) {
                fail(err, QStringLiteral("la explicación de %1 %2").arg(input, problem));
                return ExitRefused;
            }
        }
        // The view does not own its bytes, so the topic must stay alive until the change is done.
        // The number only serves to find the record; what is stored or removed is tied to the
        // record's content.
        const QByteArrayView record = topic.record(number - 1);
        const StoreChange change =
            setting ? storeExplanations(folder, {explanationOf(record, text)}, Waiter::Companion)
                    : removeExplanation(folder, questionIdentity(record), Waiter::Companion);
        // The error is looked at before the flags, because they describe a change that went
        // through.
        if (!change.error.isEmpty()) {
            fail(err, QStringLiteral("no se ha cambiado la explicación en %1: %2")
                          .arg(store, change.error));
            return ExitRefused;
        }
        // The first flag that is set decides the text. With none set nothing changed, and
        // `setting` tells the two cases apart: the same explanation was already there, or there
        // was none to remove. Both still end in success.
        const QString what = change.added      ? QStringLiteral("explicación guardada")
                             : change.replaced ? QStringLiteral("explicación cambiada")
                             : change.removed  ? QStringLiteral("explicación quitada")
                             : setting         ? QStringLiteral("ya tenía esa explicación")
                                               : QStringLiteral("no tenía explicación");
        write(run.out, QStringLiteral("%1: %2\n").arg(whereIs(topic, number), what));
        return ExitOk;
    }

    const StoreReading reading = readExplanations(folder);
    // A problem with the whole reading ends the command, while unread lines only give warnings and
    // the explanations that were read are still shown.
    if (!reading.problem.isEmpty()) {
        fail(err, QStringLiteral("no se pueden leer las explicaciones de %1: %2")
                      .arg(store, reading.problem));
        return ExitRefused;
    }
    for (const QString& line : reading.unreadLines)
        fail(err, QStringLiteral("aviso: %1, %2").arg(store, line));
    // A single question is written without the heading and the blank line that the full list has.
    if (number > 0) {
        write(run.out, questionEntry(topic, number, reading.explanations));
        return ExitOk;
    }
    // The heading carries the total, so the topic is gone through once to count before any entry
    // is built: 3 questions of which 2 are explained add 1, 1 and 0.
    int explained = 0;
    for (int i = 0; i < topic.count(); ++i)
        explained += reading.explanations.ofRecord(topic.record(i)).isEmpty() ? 0 : 1;
    QString out = QStringLiteral("%1: %2, %3 con explicación\n")
                      .arg(topic.path(), questionCount(topic.count()), QString::number(explained));
    // Here `i` is the question's number, from 1, unlike the record index in the loop above. The
    // entries are gathered in `out` and written in one go.
    for (int i = 1; i <= topic.count(); ++i)
        out += QLatin1Char('\n') + questionEntry(topic, i, reading.explanations);
    write(run.out, out);
    return ExitOk;
}

} // namespace trasvelo::temario
