// trasvelo-temario ajustar: FSRS's parameters fitted to the student's own answers, with the
// evaluation of the fit, kept in the journal for the review and the report.
#include "companion/command_line.h"
#include "companion/commands.h"
#include "companion/journal_fit.h"
#include "journal/journal_check.h"
#include "journal/journal_file.h"
#include "journal/journal_reader.h"
#include "study/fit_report.h"

namespace trasvelo::temario {

using namespace trasvelo::study;

// Opens the journal, has fitAndRecord fit and keep the parameters, and prints the outcome. A step
// that fails ends the run at once, so the outcome is printed only after fitAndRecord has returned
// ExitOk.
int ajustar(const CommandRun& run) {
    const QCommandLineOption carpeta = folderOption(FolderHolds::TopicsAndJournal);
    CommandLine cl(
        QStringLiteral("ajustar"), QStringLiteral("ajustar [--carpeta DIR]"),
        QStringLiteral(
            "Ajusta a sus respuestas los 21 parámetros de FSRS, el programador con que repaso\n"
            "decide qué toca cada día, como lo hace el optimizador de FSRS (fsrs-rs) y\n"
            "sabiendo que con tres respuestas un acierto de cada tres puede ser suerte: la\n"
            "probabilidad de acertar es 1/3 + 2/3 × R, R la de recordar la respuesta.\n"
            "Se aprende de las respuestas del historial dadas un día o más después de la\n"
            "anterior a su pregunta; con menos de 256 se quedan los parámetros por defecto.\n"
            "El ajuste se guarda en el historial con su evaluación: ajustando con las\n"
            "respuestas más antiguas y midiendo con las más recientes, la pérdida\n"
            "logarítmica y el RMSE (bins) de los parámetros por defecto, de los ajustados y\n"
            "de unos ajustados sin contar el azar (menos es mejor). Desde entonces repaso y\n"
            "estadisticas usan los ajustados; repaso vuelve a ajustarlos él solo cuando el\n"
            "historial ha crecido un 10 % desde el último ajuste, nunca mientras Trasvelo\n"
            "tenga abierta una sesión de preguntas.\n"
            "Sale con 1 si el historial no se puede leer o no se puede escribir en él."),
        {carpeta});
    // A code of 0 or more ends the command here with that code; a negative one means that the
    // arguments were taken and the work goes on. No positional argument is accepted.
    if (const int code = cl.parse(run, 0, 0); code >= 0)
        return code;
    const QString folder = topicFolder(cl.parser, carpeta, run);
    if (folder.isEmpty())
        return ExitRefused;
    // Joined without adding a separator, so the folder must already end in one.
    const QString path = folder + JournalFileName;
    JournalReader journal;
    const JournalOpening opening = journal.open(path);
    // A missing journal is no failure: the notice goes to the error output, but the exit code is
    // ExitOk. It has to be told apart before the next test, which refuses any state other than
    // Ready.
    if (opening.state == JournalOpening::Missing) {
        fail(run.err, QStringLiteral("todavía no hay historial en %1: se empieza con la primera "
                                     "sesión de preguntas, y hasta entonces no hay nada que "
                                     "ajustar")
                          .arg(folder));
        return ExitOk;
    }
    if (opening.state != JournalOpening::Ready) {
        fail(run.err, QStringLiteral("no se puede leer el historial %1: %2")
                          .arg(path, journalFailureReason(opening, journal.busyTimeout())));
        return ExitRefused;
    }
    // The check that the journal is whole runs while its answers are read and fitted.
    JournalCheck check(path, journal.busyTimeout());
    // Filled in by fitAndRecord and read afterwards by the three texts below.
    FsrsFitRecord fit;
    if (const int code = fitAndRecord(folder, journal, check, false, fit, run.err); code != ExitOk)
        return code;
    write(run.out, fitOutcomeText(fit) + QLatin1Char('\n') + fitEvaluationText(fit, QString()));
    // With a stage of 0 the outcome and the evaluation are still printed, but neither the
    // parameters nor the line saying that the other commands use them from now on.
    if (fit.stage > 0)
        write(run.out, parametersText(fit.parameters) + QLatin1Char('\n') +
                           QStringLiteral("repaso y estadisticas usan desde ahora estos "
                                          "parámetros.\n"));
    return ExitOk;
}

} // namespace trasvelo::temario
