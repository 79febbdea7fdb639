/*
 * Turns a review topic just written into a started Trasvelo, or into directions to one already
 * running, and answers with one sentence for the window.
 */
#include "study_app/program_session.h"

#include "study_app/desk_words.h"

namespace trasvelo::estudio {

QString openSessionOn(ProgramLauncher& programs, const QString& written) {
    // "tema.pre" is shown as "tema"; the launch below still gets the whole file name.
    const QString name =
        written.endsWith(QLatin1String(".pre"), Qt::CaseInsensitive) ? written.chopped(4) : written;
    // A second Trasvelo would only say that one runs already, and end.
    if (programs.trasveloRuns())
        return QStringLiteral("Trasvelo ya está abierto: elija «%1» en «Sesión de preguntas» "
                              "(no se abre otro).")
            .arg(name);
    if (const QString error = programs.startTrasvelo({QStringLiteral("--sesion"), written});
        !error.isEmpty())
        return sentence(error);
    return QStringLiteral("Se abre Trasvelo con la sesión de preguntas de «%1».").arg(name);
}

} // namespace trasvelo::estudio
