#pragma once

#include <QByteArray>
#include <QString>

namespace trasvelo {

// How the texts that go into a topic's fields are checked against them and shown in reports.

// A character of `text` for a report: «ñ» (U+00F1); a control character shows as «?».
// A surrogate pair is shown as its one character.
QString describeChar(const QString& text, qsizetype at);

// Why a field cannot hold the character of `text` at `at`: "el carácter «☃» (U+2603) no
// existe en Windows-1252, la página de códigos de los temarios".
QString notInCodePage(const QString& text, qsizetype at);

// Why `text` cannot be stored in a field of 600 characters in Windows-1252 ("" when it
// can): the first character outside the code page, or the length once its line breaks are
// CR LF. When it can, `field` (if given) receives the field's 600 bytes: the text with its
// line breaks as CR LF, padded with spaces.
QString fieldProblem(const QString& text, QByteArray* field = nullptr);

// The same, the field's 600 bytes written to `field` when the text fits.
QString storeField(const QString& text, char* field);

// Appends `bytes` to `to`, its room doubled whenever it runs out, so that a long run of
// appends (a topic's records, a long text) costs time in proportion to its length.
void appendGrowing(QByteArray& to, QByteArrayView bytes);

// A text as one short line of a report: line breaks as spaces, other control characters
// (a zero byte of UTF-16 read as something else, say) as "?", cut after `shown` characters
// with "…", between « and ».
QString quoted(QString text, int shown = 40);

} // namespace trasvelo
