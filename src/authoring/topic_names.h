#pragma once

#include <QString>

namespace trasvelo {

// A topic name made from any text, such as a category of a question bank ("Física y
// Química", "Tema 12") or a name typed with accents, so that the topic-name rule accepts it:
// accents are dropped (á→a, ü→u, while ñ and Ñ stay), numbers are written as Spanish words
// ("Tema 1" → "Tema uno", "Tema 12" → "Tema doce"), every other character becomes a space,
// runs of spaces become one, and a name longer than MaxNombreTemario letters is cut at the
// last word that fits (a single longer word is cut at the limit). "" when nothing is left.
QString madeTopicName(const QString& text);

// A whole number of up to twelve digits written in Spanish words, without accents as topic
// names have them: 1 "uno", 16 "dieciseis", 21 "veintiuno", 100 "cien", 2026 "dos mil
// veintiseis", 21000 "veintiun mil".
QString numberInWords(quint64 number);

} // namespace trasvelo
