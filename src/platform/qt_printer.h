#pragma once

#include "platform/printer.h"

#include <QStringList>

class QPrinter;

namespace trasvelo {

// The printer through Qt. The document is kept as a list of items and drawn only at
// EndDoc, so a document killed halfway never reaches the printer (QPrinter::abort cannot
// take back pages already drawn). Lines are drawn in a fixed-pitch font sized so that the
// longest line of the document, and at least 80 characters, fit the printable width; a page
// breaks when the next line would not fit on it.
class QtPrinter : public Printer {
  public:
    // The system's default printer (CUPS). When there is none, EndDoc of a non-empty
    // document fails: nothing is ever written to a file instead.
    QtPrinter();
    // A PDF file instead of a printer, for tests and measurements.
    explicit QtPrinter(const QString& pdfPath);

    bool printItem(const QString& text) override;
    bool EndDoc() override;
    void KillDoc() override;

  private:
    QString pdfPath_;
    QStringList items_;
};

// Draws the lines on the printer's pages from the top-left of the printable area. Returns
// false when a page or the document could not be made.
bool renderSheet(QPrinter& printer, const QStringList& lines);

} // namespace trasvelo
