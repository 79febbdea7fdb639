#pragma once

#include "banks/question_bank.h"

namespace trasvelo::banks {

// GIFT, the learning platform's text format for questions (docs/companion.md): questions
// separated by blank lines, lines beginning with "//" as comments, "$CATEGORY:" blocks,
// "::name::", a "[format]" before a text, answers in a {…} block, and the escapes
// \~ \= \# \{ \} \: \\ \n. Every question is read and classified; only single-answer
// multiple choices become topic questions, later.
Bank readGift(const QByteArray& bytes);

// Whether a text looks like GIFT: a {…} block of answers outside comments, or a line
// beginning with "$CATEGORY:" or "::".
bool looksLikeGift(const QString& text);

// The questions as GIFT, UTF-8 without a byte-order mark: one block a question, a blank line
// between them; the question as [plain] text, the right answer with "=", the wrong ones with
// "~", each on its own line, and the teacher's explanation, when there is one, as the
// question's general feedback ("####", on a line of its own before the "}"); every control
// character escaped and line breaks as \n. The texts must fit (exportProblems).
// `explanations` holds one a question ("" for none), or none at all.
QByteArray writeGift(const QList<TopicTexts>& questions, const QStringList& explanations = {});

} // namespace trasvelo::banks
