#pragma once

#include <QString>

#include <array>
#include <vector>

namespace trasvelo::shipping {

// One question of a topic source: question, correct answer, first and second wrong answer.
using SourceQuestion = std::array<QString, 4>;

// The most characters a text of a question may have: what the program's boxes take when
// the question is typed in.
constexpr int MaxTextLength = 597;
// The most questions the program itself puts into a topic.
constexpr int MaxQuestions = 125;

// Reads the plain text source of a topic (UTF-8): each question is four consecutive lines
// (question, correct answer, two wrong answers); blank lines separate questions; a line
// that starts with '#' is a comment. Every text must be non-empty, at most MaxTextLength
// characters long and made of characters a topic file can hold. Returns false and a
// message naming the line on the first fault.
bool parseTopicSource(const QString& text, std::vector<SourceQuestion>& out, QString* error);

// Whether a topic file name is one the program makes: letters without accents and spaces,
// followed by ".pre".
bool isTopicFileName(const QString& name);

} // namespace trasvelo::shipping
