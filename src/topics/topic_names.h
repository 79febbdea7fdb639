#pragma once

#include <QString>

namespace trasvelo {

// The rule of a topic's name, the same for a topic made in the main window, imported or
// arriving from elsewhere, and the names made to it.

// The longest topic name, counted after the leading and trailing spaces are removed.
constexpr int MaxNombreTemario = 40;

// Whether every character of a topic name is allowed: "A" to "Z", "a" to "z", "ñ", "Ñ" and
// the space, compared by exact code (nothing is folded or normalised). A name without
// characters passes; the length is checked by topicNameFrom.
bool ValNombre(const QString& name);

// The text without its leading and trailing spaces. Only the space character is removed.
QString trimSpaces(const QString& text);

// The topic name that the text typed in the name dialog gives: trimmed of spaces, 1 to
// MaxNombreTemario characters, all of them allowed by ValNombre. "" when it is refused.
QString topicNameFrom(const QString& typed);

// The file name of a topic: the name followed by ".pre".
QString topicFileName(const QString& name);

// The topic name of a name typed for an import: the rule's name, or, for one the rule refuses
// only for its accents ("Matemáticas"), the name made without them, with `accentsDropped`
// set. "" when the rule refuses it for anything else (a digit, a sign, its length).
QString typedTopicName(const QString& typed, bool* accentsDropped);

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
