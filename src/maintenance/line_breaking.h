#pragma once

#include <QString>

namespace trasvelo {

// Breaks a field into printer lines: the first line holds 64 characters, every later one 65,
// and a line that ends inside a word is extended up to its next space, by at most 11
// characters. The lines are joined by single carriage returns, with none after the last.
// Lines are made while the next one would start at or before position 597, so a short text
// still yields all its (blank) lines and an empty text yields 8 carriage returns.
QString PonerSalLinRetCar(const QString& a);

} // namespace trasvelo
