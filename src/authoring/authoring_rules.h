#pragma once

#include "topics/regpre.h"

#include <QString>

#include <array>

namespace trasvelo {

// The question asked before every save: "¿Guardar pregunta?".
QString saveQuestionText();

// The message shown when a record cannot be written.
QString saveFailureText();

// The texts of the four boxes, in the order of the record's fields.
using QuestionTexts = std::array<QString, 4>;

// The fields of a record as the boxes show them: trailing spaces removed, nothing else.
QuestionTexts shownTexts(const RegPre& record);

// Whether the texts on screen differ from the stored record: an exact comparison with each
// field shown without its trailing spaces, so a change of letter case, or a box that ends in
// spaces, counts as a change.
bool questionChanged(const QuestionTexts& onScreen, const RegPre& stored);

// The record a save writes for the texts on screen. A field whose box still shows the stored
// text is written back exactly as it was read, so a line break stored by another program in
// another form stays as it was and a full field keeps its last character; a changed field
// takes the box's text.
RegPre recordToSave(const QuestionTexts& onScreen, const RegPre& stored);

// Whether a changed box holds more than a field's 600 characters as stored (a line break
// counts two), so that saving it would cut its end. Only a field stored longer than the
// typing limit allows, with lone line breaks that the box shows as two characters each, can
// come back that long.
bool changedFieldTooLong(const QuestionTexts& onScreen, const RegPre& stored);

} // namespace trasvelo
