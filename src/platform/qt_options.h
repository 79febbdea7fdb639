#pragma once

class QCommandLineParser;

namespace trasvelo {

// The options QApplication takes for itself and removes before a program sees its arguments
// (-platform, -style, -display…), each with its value when it has one, added to a parser
// hidden from its help: a program that reads its command line before any window (so that no
// display is needed to answer it) lets them through and never takes them for files. Parse
// with single-dash words as long options, as Qt writes its own.
void addQtOptions(QCommandLineParser& parser);

} // namespace trasvelo
