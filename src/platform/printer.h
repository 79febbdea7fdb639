#pragma once

#include <QString>

namespace trasvelo {

// The system's default printer, one document at a time. The first item printed begins a
// document; nothing of it reaches the paper before EndDoc, and KillDoc discards it.
class Printer {
  public:
    virtual ~Printer() = default;
    // One item: its text from the left margin and a line end. Every carriage return, line
    // feed and CR LF pair inside the text also ends a line. False when the printer failed.
    virtual bool printItem(const QString& text) = 0;
    // Ends the document and prints it. An empty document sends nothing to the printer.
    // False when it could not be printed.
    virtual bool EndDoc() = 0;
    // Discards the document: nothing of it is printed.
    virtual void KillDoc() = 0;
};

} // namespace trasvelo
