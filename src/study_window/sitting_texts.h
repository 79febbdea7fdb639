#pragma once

#include "study/exam_sitting.h"

#include <QString>
#include <QtGlobal>

namespace trasvelo::study {

// The words of the sitting, on screen and for the screen reader.

// The countdown as it shows: "39:12", "1:05:03", the seconds rounded up (a clock at 0:00 has
// run out).
QString clockText(qint64 remainingMs);
// A time said in words: "1 hora, 5 minutos y 3 segundos", "1 minuto", "0 segundos"; rounded
// up to whole seconds when `roundUp` (the time left), else to the nearest second.
QString durationWords(qint64 ms, bool roundUp = false);
// What the student is told at a warning mark: "Quedan 10 minutos.", "Queda 1 minuto.".
QString warningText(int minutes);
// The question "Entregar" asks, once: "¿Entregar el examen? En blanco: 3. Marcadas: 2."
QString handInQuestion(int blank, int flagged);
// The letter of an answer's place: "A" to "C".
QString letterOf(int position);
// The keys that choose an answer: "Teclas A, 1 o F2".
QString answerKeys(int position);
// The heading of a question: "Pregunta 3 de 40", with ", marcada" when it is flagged.
QString questionHeading(int question, int count, bool flagged);
// A question's box in the sheet, as it shows ("12", "12 B": a flag is drawn) and as a screen
// reader says it ("Pregunta 12: B, marcada", "Pregunta 12: en blanco").
QString sheetText(int question, int chosen);
QString sheetSpoken(int question, int chosen, bool flagged);
// The offer of a sitting taken up again.
QString takenUpText(int answered, int count, qint64 remainingMs);
// How the exam was handed in, and its score: "Examen entregado. Nota: 6,25 sobre 10."
QString handedInText(const ExamCorrection& c);
// The figures of the correction in one paragraph.
QString correctionSummary(const ExamCorrection& c);
// The whole correction as a page of HTML: the seed of the draw (typed in Simulacro, it draws
// the same exam again), by topic, and every question with the answer chosen, the right one
// and the explanation.
QString correctionHtml(const ExamCorrection& c, quint64 seed);

} // namespace trasvelo::study
