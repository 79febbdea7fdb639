#pragma once

#include <QString>
#include <QStringList>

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

// The lines on the sheet of a list of print items. Each item ends a line, and so does
// every carriage return, line feed and carriage return followed by a line feed inside it.
QStringList sheetLines(const QStringList& items);

} // namespace trasvelo
