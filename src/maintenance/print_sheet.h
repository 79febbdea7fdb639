#pragma once

#include "topics/answer_placement.h"
#include "topics/regpre.h"

#include <QString>
#include <QStringList>

#include <array>

namespace trasvelo {

// The quiz sheet of a topic, as data. For each record five print items: the numbered
// question, the answers after "A-", "B-" and "C-", and a separator. Every field goes through
// PonerSalLinRetCar; no answer key is printed.

// The separator item: 65 dashes and a carriage return, a line of dashes and an empty line.
QString separatorItem();

// Which field the sheet puts after "A-", "B-" and "C-" for the drawn position of the
// correct answer. Position 3 prints ResFal1 before ResFal2 (the question view of a session
// puts them the other way round).
std::array<AnswerField, 3> sheetOrder(int PosCor);

// The question item of record `number` (1, 2, ...): the number, "-" and the question.
QString questionItem(int number, const RegPre& reg);
// The four items after the question: the answers ordered for `PosCor` after "A-", "B-" and
// "C-", then the separator.
QStringList answerItems(const RegPre& reg, int PosCor);

} // namespace trasvelo
