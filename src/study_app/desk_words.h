#pragma once

#include <QString>

namespace trasvelo::estudio {

// Words the places of the study window share.

// "1 pregunta", "12 preguntas".
QString questionsText(int n);
// A line said by a library ("no se ha podido abrir Trasvelo (…): …") as a sentence of the
// window: its first letter in capitals, a full stop at its end.
QString sentence(const QString& text);

} // namespace trasvelo::estudio
