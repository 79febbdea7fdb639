#pragma once

#include "banks/question_bank.h"

namespace trasvelo::banks {

// Moodle XML: a <quiz> of <question> elements, read by QXmlStreamReader in the encoding the
// file declares (UTF-8 when it declares none). Lines are those of the elements.
Bank readMoodleXml(const QByteArray& bytes);

// Whether the bytes are XML: an XML declaration, a first element named quiz, or UTF-16 with
// its byte-order mark beginning with "<".
bool looksLikeMoodleXml(const QByteArray& bytes);

// The questions as Moodle XML in UTF-8: each a "multichoice" with one answer to choose
// (single true), its answers shuffled by the platform, fraction 100 for the right answer
// and 0 for the wrong ones, the texts as plain_text, a name made from the question's first
// words, and the teacher's explanation, when there is one, as its general feedback. The texts
// must fit (exportProblems). `explanations` holds one a question ("" for none), or none at
// all.
QByteArray writeMoodleXml(const QList<TopicTexts>& questions, const QStringList& explanations = {});

// The name given to a question: the words of its first line, up to 50 characters.
QString nameFromText(const QString& question);

} // namespace trasvelo::banks
