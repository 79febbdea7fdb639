#pragma once

#include <QString>

// The program's version, written once in the build (project(... VERSION)).
namespace trasvelo::version {
int majorNumber();
int minorNumber();
// "1.4": major and minor as plain decimal numbers.
QString text();
} // namespace trasvelo::version
