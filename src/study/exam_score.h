#pragma once

#include <QString>

namespace trasvelo::study {

// The share of a question's mark that a wrong answer takes away: numerator / denominator,
// 0 to 1. The default 1/2 makes a guess among three answers worth nothing on average.
struct Penalty {
    int numerator = 1;
    int denominator = 2;
};

// A penalty as written on the command line: "1/2", "1/3", "0", "0,25" or "0.25". False when
// it is no number from 0 to 1.
bool parsePenalty(const QString& text, Penalty* penalty);

// A mock exam's score as public examinations compute it: right answers minus the penalty
// times wrong answers, over the questions asked, on a scale of 10 rounded half up to two
// decimals, never below 0. Questions not reached are blank and cost nothing. In hundredths
// of a point (750 is 7,50), computed exactly.
int examScoreHundredths(int right, int wrong, int questions, Penalty penalty);

// A penalty in its lowest terms, as the command line takes it: "1/2", "1/4", "0", "1".
QString penaltyText(const Penalty& penalty);

// A mark out of 10 as written on the command line: "5", "5,5", "6.25". False when it is no
// number from 0 to 10 with at most two decimals.
bool parseMark(const QString& text, int* hundredths);

// Hundredths of a point written the Spanish way: "7,50".
QString scoreText(int hundredths);

} // namespace trasvelo::study
