#pragma once

#include "companion/question_bank.h"

namespace trasvelo::temario {

// Aiken: a question's text, its options one a line lettered "A." or "A)", and a line
// "ANSWER: A" naming the right one. Blank lines are skipped; text lines before the first
// option are one question of several lines.
Bank readAiken(const QByteArray& bytes);

// Whether a line (without its spaces around) is an option: a capital letter, "." or ")",
// then a space, a tab or nothing.
bool isAikenOption(const QString& line);

// Whether an "ANSWER:" line follows lettered options somewhere in the lines.
bool looksLikeAiken(const QStringList& lines);

// The questions as Aiken, UTF-8: the question, "A. " the right answer, "B. " and "C. " the
// wrong ones, "ANSWER: A", and a blank line. The texts must fit (exportProblems).
QByteArray writeAiken(const QList<TopicTexts>& questions);

} // namespace trasvelo::temario
