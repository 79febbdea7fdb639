// trasvelo-temario simulacro: a mock exam of questions drawn from several topics, as the
// topic "Simulacro".
#include "companion/command_line.h"
#include "companion/commands.h"
#include "companion/named_topics.h"
#include "study/exam_score.h"
#include "study/mock_exam.h"
#include "study/own_topics.h"
#include "topics/topic_file.h"

#include <random>

namespace trasvelo::temario {

using namespace trasvelo::study;
namespace {

// A seed as typed: digits only, at most MaxSeed.
bool seedFrom(const QString& text, quint64& seed) {
    // The digit test refuses a sign or spaces, which toULongLong would accept. Nineteen digits
    // always fit in 64 bits (the largest value has twenty), so the conversion cannot overflow.
    if (text.isEmpty() || text.size() > 19 || !std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return false;
    bool ok = false;
    // `seed` is already changed when the range test below fails, so the caller may use it only
    // after a true result.
    seed = text.toULongLong(&ok);
    return ok && seed <= MaxSeed;
}

// A new seed when none is given: short enough to type again.
quint64 freshSeed() {
    std::random_device device;
    // Two 32-bit draws make the high and the low half. The cast comes before the shift, as
    // shifting a 32-bit value by 32 is undefined. The remainder leaves 0 to 999999999, nine digits
    // at most.
    return (quint64(device()) << 32 | device()) % 1000000000ULL;
}

} // namespace

// Checks the options, reads the topics, draws the questions, and writes their records with a
// description of the exam. The summary is printed last, once the topic is written, so a refusal
// leaves nothing on the standard output.
int simulacro(const CommandRun& run) {
    const QCommandLineOption countOption(QStringLiteral("preguntas"),
                                         QStringLiteral("Las preguntas del simulacro."),
                                         QStringLiteral("N"));
    const QCommandLineOption seedOption(
        QStringLiteral("semilla"),
        QStringLiteral("Repite el sorteo de esa semilla (un número de 0 a %1).").arg(MaxSeed),
        QStringLiteral("S"));
    const QCommandLineOption penaltyOption(
        QStringLiteral("penalizacion"),
        QStringLiteral("Lo que resta cada fallo, en preguntas: 1/2 si no se da (con tres\n"
                       "      respuestas, contestar al azar no da nada de media), 1/3, 0, "
                       "0,25…"),
        QStringLiteral("P"));
    const QCommandLineOption carpeta = folderOption(FolderHolds::TopicsAndJournal);
    CommandLine cl(
        QStringLiteral("simulacro"),
        QStringLiteral("simulacro TEMARIO… --preguntas N [--semilla S] [--penalizacion P]"),
        QStringLiteral(
            "Escribe el temario «Simulacro» con N preguntas sacadas al azar, sin repetir,\n"
            "de los TEMARIOS, de cada uno en proporción a su número de preguntas (la parte\n"
            "entera de cada cuota y las preguntas que sobran, una a una, a los restos\n"
            "mayores), mezcladas; si entre todos tienen N o menos, van todas. La semilla\n"
            "hace repetible el sorteo y se escribe siempre. Tras la sesión de preguntas\n"
            "sobre él, «trasvelo-temario estadisticas --simulacro» da la nota: aciertos\n"
            "menos la penalización por cada fallo, sobre 10, sin bajar de 0; las preguntas\n"
            "no alcanzadas (Esc) quedan en blanco y no restan.\n"
            "TEMARIO es un temario de la carpeta, con o sin .pre, o la ruta de un archivo.\n"
            "«Simulacro.pre» solo se reemplaza si es el que escribió trasvelo-temario y\n"
            "nadie lo ha cambiado."),
        {countOption, seedOption, penaltyOption, carpeta});
    if (const int code = cl.parse(run, 1, INT_MAX); code >= 0)
        return code;
    // The parser has no compulsory options, so the absence of this one is tested by hand.
    if (!cl.parser.isSet(countOption))
        return cl.usageError(run.err, QStringLiteral("falta --preguntas N"));
    int count = 0;
    if (!numberGiven(cl.parser, countOption, 1, MaxQuestionsInFile, run.err, count))
        return cl.usageError(run.err, QStringLiteral("número no válido"));
    quint64 seed = 0;
    if (cl.parser.isSet(seedOption)) {
        if (!seedFrom(cl.parser.value(seedOption), seed))
            return cl.usageError(run.err,
                                 QStringLiteral("--semilla pide un número de 0 a %1, "
                                                "no «%2»")
                                     .arg(QString::number(MaxSeed), cl.parser.value(seedOption)));
    } else {
        seed = freshSeed();
    }
    Penalty penalty;
    // Without the option, `penalty` keeps the value it was constructed with.
    if (cl.parser.isSet(penaltyOption) && !parsePenalty(cl.parser.value(penaltyOption), &penalty))
        return cl.usageError(run.err, QStringLiteral("--penalizacion pide una fracción de 0 a "
                                                     "1, como 1/2, 1/3, 0 o 0,25, no «%1»")
                                          .arg(cl.parser.value(penaltyOption)));
    const QString folder = topicFolder(cl.parser, carpeta, run);
    if (folder.isEmpty())
        return ExitRefused;
    QList<TopicFile> named;
    if (!readNamedTopics(cl.parser.positionalArguments(), folder, run.err, named))
        return ExitRefused;

    // The topics and the count go into the draw along with the seed, so repeating one takes all
    // three. By the rule in the help, 10 questions from topics of 60 and 30 have shares of 6.67
    // and 3.33: 6 and 3, and the one left over goes to the larger remainder, giving 7 and 3.
    const MockExamDraw draw = drawMockExam(named, count, seed);
    if (draw.available == 0) {
        fail(run.err, QStringLiteral("los temarios nombrados no tienen preguntas; no se ha "
                                     "escrito nada"));
        return ExitRefused;
    }

    WrittenTopic exam;
    exam.kind = WrittenTopicKind::MockExam;
    exam.fileName = MockExamTopicFile;
    exam.seed = qint64(seed);
    // Kept as two whole numbers, so that a penalty such as 1/3 stays exact.
    exam.penaltyNumerator = penalty.numerator;
    exam.penaltyDenominator = penalty.denominator;
    QByteArray bytes;
    // One counter for each named topic, starting at zero and in the order of `named`, which
    // q.topic indexes.
    std::vector<int> fromTopic(named.size());
    for (size_t i = 0; i < draw.questions.size(); ++i) {
        const DrawnQuestion& q = draw.questions[i];
        const TopicFile& topic = named.at(q.topic);
        // The bytes and the list of questions must grow together, in the order of the draw: entry
        // i describes record i of the new file. Positions are stored from 1, so the first question
        // drawn, if it is record 11 counted from 0, is stored as 1 and 12.
        bytes += topic.record(q.record);
        exam.questions.push_back({int(i + 1), q.identity, topic.fileName(), q.record + 1});
        ++fromTopic[size_t(q.topic)];
    }
    QString written;
    if (const QString refusal = writeOwnTopic(folder, exam, bytes, &written); !refusal.isEmpty()) {
        fail(run.err, refusal);
        return ExitRefused;
    }

    QStringList parts;
    // A topic from which nothing was drawn is listed too, with 0.
    for (qsizetype t = 0; t < named.size(); ++t)
        parts.append(QStringLiteral("%1 de %2")
                         .arg(QString::number(fromTopic[size_t(t)]), named.at(t).fileName()));
    // One arg() call with all the texts fills them in a single pass, so a "%1" inside a file name
    // is left as it is.
    write(run.out, QStringLiteral("%1: %2: %3\n")
                       .arg(written, questionCount(qsizetype(draw.questions.size())),
                            parts.join(QStringLiteral(", "))));
    // Asking for 50 when there are 40 adds this line; asking for exactly 40 does not, as the
    // number asked for was met.
    if (count > draw.available)
        write(run.out, QStringLiteral("Los temarios tienen %1 y van todas.\n")
                           .arg(questionCount(draw.available)));
    // Both places marked %1 receive the seed, so the option can be copied as printed. This is told
    // for a typed seed as well as for a new one.
    write(run.out, QStringLiteral("Semilla %1 (--semilla %1 repite este sorteo); penalización "
                                  "%2 por fallo.\n")
                       .arg(QString::number(seed), penaltyText(penalty)));
    return ExitOk;
}

} // namespace trasvelo::temario
