#pragma once

#include "banks/question_bank.h"

namespace trasvelo::banks {

// Aiken: a question's text, its options one a line lettered "A." or "A)", and a line
// "ANSWER: A" naming the right one. Blank lines are skipped; text lines before the first
// option are one question of several lines.
Bank readAiken(const QByteArray& bytes);

// Whether a line (without its spaces around) is an option: a capital letter, "." or ")",
// then a space, a tab or nothing.
bool isAikenOption(QStringView line);

// How sure a text is Aiken.
enum class AikenLook {
    No,
    Answered, // an "ANSWER:" line follows lettered options (in capitals or not)
    Lettered, // a text line followed by options A and B, with no "ANSWER:" line after them
};
AikenLook looksLikeAiken(const QString& text);

// The questions as Aiken, UTF-8: the question, "A. " the right answer, "B. " and "C. " the
// wrong ones, "ANSWER: A", and a blank line. The texts must fit (exportProblems).
QByteArray writeAiken(const QList<TopicTexts>& questions);

} // namespace trasvelo::banks
