#pragma once

#include <QString>
#include <QStringView>

namespace trasvelo::explanations {

// The teacher's explanation of a question as it is kept: plain text in any script (it is
// not a topic's field, so neither Windows-1252 nor the 600 characters bind it), its line
// breaks LF.

// The most characters an explanation keeps: some ten pages of a law's articles, and twenty
// times what a topic's field holds. A longer text is no explanation of one question.
constexpr int MostExplanationChars = 10000;

// A text made an explanation as it is kept: every kind of line break (CR LF, a lone CR, the
// Unicode line and paragraph separators) a LF, the control characters other than the tab and
// the line break dropped, and so are what XML cannot hold (U+FFFE, U+FFFF, half a surrogate
// pair), spaces and line breaks at its start and end gone. "" for a blank text, which is no
// explanation.
QString plainExplanation(QStringView text);

// Why an explanation made plain is not kept: "ocupa 10.250 caracteres y caben 10.000"; ""
// when it fits.
QString explanationProblem(const QString& plain);

} // namespace trasvelo::explanations
