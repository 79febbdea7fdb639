#include "platform/qt_printer.h"

#include "platform/printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <memory>
#include <utility>

namespace trasvelo {
namespace {

constexpr double PreferredPointSize = 10.0;
constexpr int MinimumColumns = 80;

std::unique_ptr<QPrinter> defaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Qt turns a printer it cannot reach into a PDF writer: that is no printer.
    if (!printer->isValid() || printer->outputFormat() != QPrinter::NativeFormat)
        return nullptr;
    return printer;
}

QFont sheetFont(const QPrinter& printer, const QStringList& lines, double pageWidth) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(PreferredPointSize);
    qsizetype columns = MinimumColumns;
    for (const QString& line : lines)
        columns = std::max(columns, line.size());
    const QFontMetricsF metrics(font, &printer);
    const double needed = metrics.horizontalAdvance(QString(columns, QLatin1Char('M')));
    if (needed > pageWidth && needed > 0)
        font.setPointSizeF(PreferredPointSize * pageWidth / needed * 0.98);
    return font;
}

} // namespace

QtPrinter::QtPrinter() = default;

QtPrinter::QtPrinter(const QString& pdfPath) : pdfPath_(pdfPath) {}

bool QtPrinter::printItem(const QString& text) {
    items_.append(text);
    return true;
}

void QtPrinter::KillDoc() {
    items_.clear();
}

bool QtPrinter::EndDoc() {
    const QStringList items = std::exchange(items_, {});
    if (items.isEmpty())
        return true; // nothing to print: the printer is not even looked for
    std::unique_ptr<QPrinter> printer;
    if (pdfPath_.isEmpty()) {
        printer = defaultPrinter();
        if (!printer)
            return false;
    } else {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfPath_);
    }
    printer->setDocName(QStringLiteral("TRASVELO"));
    return renderSheet(*printer, sheetLines(items));
}

bool renderSheet(QPrinter& printer, const QStringList& lines) {
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(sheetFont(printer, lines, page.width()));
    const QFontMetricsF metrics(painter.font(), &printer);
    const double step = metrics.lineSpacing();
    double baseline = metrics.ascent();
    for (const QString& line : lines) {
        if (baseline + metrics.descent() > page.height()) {
            if (!printer.newPage()) {
                // Qt offers no way to drop a half-drawn job: the CUPS printer's abort() does
                // nothing, and a painter can only be let go by ending it, which hands the
                // spool file with the pages drawn so far to CUPS. Only a spool file that can
                // no longer be written makes newPage() fail; the user then sees message 34
                // although those pages may still be printed.
                painter.end();
                return false;
            }
            baseline = metrics.ascent();
        }
        painter.drawText(QPointF(0, baseline), line);
        baseline += step;
    }
    return painter.end();
}

} // namespace trasvelo
