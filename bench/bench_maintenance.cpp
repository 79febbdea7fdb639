// Printing and backing up topics through the real main window, each against a plain way of
// doing the same work in the same run:
// - printing a topic of 125 questions whose fields are all 600 characters long into a PDF
//   file, against QTextDocument::print of the same lines into a PDF file;
// - the complete backup of 100 topics to a folder standing for drive A, against `cp` of the
//   same files followed by `sync` of each copy.
// Prints figures and ratios; asserts nothing about time.
#include "bench_support.h"
#include "harness.h"

#include "maintenance/print_sheet.h"
#include "platform/printer.h"
#include "resources/catalogue.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

using trasvelo::bench::median;

double milliseconds(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// A field of 600 characters: words of ten characters.
QString fullField(const QString& stem, int i) {
    QString s;
    // Whole words are added until the length is reached, and the excess is cut. For "preg" and 7
    // each pass adds "preg0007 ", nine characters: 67 passes make 603, cut to 600.
    while (s.size() < RegPre::FieldLength)
        s += QStringLiteral("%1%2 ").arg(stem).arg(i, 4, 10, QLatin1Char('0'));
    return s.left(RegPre::FieldLength);
}

std::vector<Question> fullTopic(int n) {
    std::vector<Question> qs;
    // Each field has its own stem and number, so no two fields of the topic are equal.
    for (int i = 1; i <= n; ++i)
        qs.push_back({fullField("preg", i), fullField("corr", i), fullField("fals", i),
                      fullField("falt", i)});
    return qs;
}

// The answers to the list and to the confirmation are queued before the trigger, since the dialogs
// come up while the action runs. The time therefore includes those scripted answers as well as the
// printing.
double printThroughTheProgram(Harness& h) {
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::chooseEntry(QStringLiteral("grande.pre")));
    h.prompter.expectMessage(msg(31) + QStringLiteral(" GRANDE.PRE?"), MsgButtons::OkCancel,
                             MsgIcon::Question, MsgAnswer::Ok);
    QElapsedTimer t;
    t.start();
    h.main->MenImp->trigger();
    return milliseconds(t);
}

// The clock covers building the document and the printer too, not just print(), because the
// program's figure also starts from the menu entry. The lines arrive ready made.
double printWithTextDocument(const QStringList& lines, const QString& pdf) {
    QElapsedTimer t;
    t.start();
    QTextDocument doc;
    doc.setPlainText(lines.join(QLatin1Char('\n')));
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    doc.print(&printer);
    return milliseconds(t);
}

double backupThroughTheProgram(Harness& h, const QString& drive) {
    // Set on every call because each round backs up to another folder; main clears it after the
    // last one.
    qputenv("TRASVELO_UNIDAD_A", QFile::encodeName(drive));
    h.prompter.expectInput(msg(44), QStringLiteral("A"));
    h.prompter.expectMessage(msg(15), MsgButtons::OkCancel, MsgIcon::Information);
    QElapsedTimer t;
    t.start();
    h.main->MenCopTot->trigger();
    return milliseconds(t);
}

// execute() waits for its command to end, so sync starts once cp has finished. Given file names,
// sync flushes those files and not the whole system, which keeps other pending writes out of the
// figure.
double backupWithCp(const QStringList& sources, const QString& drive) {
    QElapsedTimer t;
    t.start();
    QProcess::execute(QStringLiteral("cp"), sources + QStringList{drive});
    QStringList copies;
    // cp drops the source folder, so each copy is found under its bare file name in the
    // destination.
    for (const QString& s : sources)
        copies << drive + QLatin1Char('/') + QFileInfo(s).fileName();
    QProcess::execute(QStringLiteral("sync"), copies);
    return milliseconds(t);
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform while being built. A value already
    // set in the environment is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max turns that into 1, so the medians have
    // at least one figure.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    Harness h;
    if (!h.start(false))
        return 1;

    // --- Printing ------------------------------------------------------------------------
    const std::vector<Question> topic = fullTopic(125);
    h.folder.writeTopic(QStringLiteral("grande.pre"), topic);
    QStringList items;
    // Builds the baseline's text once, outside the timing, from the same questions and through the
    // program's own item and line functions, so that both sides print matching content. Questions
    // are numbered from 1.
    for (int i = 0; i < int(topic.size()); ++i) {
        RegPre r;
        r.set(topic[i][0], topic[i][1], topic[i][2], topic[i][3]);
        items << questionItem(i + 1, r) << answerItems(r, 1);
    }
    const QStringList lines = sheetLines(items);
    QTemporaryDir out;
    std::vector<double> program, textDocument;
    // The two ways take turns within a round, so both meet similar conditions.
    for (int i = 0; i < rounds; ++i) {
        program.push_back(printThroughTheProgram(h));
        textDocument.push_back(printWithTextDocument(lines, out.filePath("documento.pdf")));
    }
    const double pm = median(program), tm = median(textDocument);
    std::printf("print 125 questions (%lld lines, %lld KiB PDF)\n", qlonglong(lines.size()),
                qlonglong(QFileInfo(h.sheetPdf()).size() / 1024));
    std::printf("  program, real path into a PDF     median %9.1f ms\n", pm);
    std::printf("  QTextDocument::print into a PDF   median %9.1f ms\n", tm);
    std::printf("  ratio program / QTextDocument     %.2f\n", pm / tm);

    // --- Backup ----------------------------------------------------------------------------
    h.folder.remove(QStringLiteral("grande.pre"));
    // The large topic has just been removed, so the complete backup finds the same 100 files that
    // cp is given here.
    QStringList sources;
    for (int i = 0; i < 100; ++i) {
        const QString name = QStringLiteral("tema%1.pre").arg(i, 3, 10, QLatin1Char('0'));
        // 20 questions of 2400 bytes make the 48000 bytes per topic named in the report.
        h.folder.writeNumberedTopic(name, 20);
        sources << h.folder.file(name);
    }
    std::vector<double> backups, cps;
    for (int i = 0; i < rounds; ++i) {
        // New empty folders each round, so neither way overwrites earlier copies. They are deleted
        // at the end of the iteration, outside both clocks.
        QTemporaryDir a, b;
        backups.push_back(backupThroughTheProgram(h, a.path()));
        cps.push_back(backupWithCp(sources, b.path()));
    }
    qunsetenv("TRASVELO_UNIDAD_A");
    const double bm = median(backups), cm = median(cps);
    std::printf("complete backup of 100 topics of 48000 bytes (rounds: %d)\n", rounds);
    std::printf("  program (temporary, flush, rename) median %9.1f ms\n", bm);
    std::printf("  cp, then sync of each copy         median %9.1f ms\n", cm);
    std::printf("  ratio program / cp+sync            %.2f\n", bm / cm);
    // A mismatch with the script is reported on stderr and leaves the exit code at 0.
    if (!h.prompter.verify().isEmpty())
        std::fprintf(stderr, "script: %s\n", qPrintable(h.prompter.verify()));
    return 0;
}
